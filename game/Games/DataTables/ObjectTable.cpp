#include "Games/DataTables/ObjectTable.h"

#include "engine/core/Log.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/LoadContext.h"

#include <algorithm>

namespace Games::DataTables {
namespace {

constexpr const char* REQUIRED_KEYS[] = {"Id", "ProductionLimit", "Production", "NeedBlockNum"};

bool ReadRows(const Engine::Json& doc, Engine::LoadContext& ctx, std::vector<ObjectTable::Data>& rows) {
    if (!doc.is_object()) {
        ctx.Error("expected one object with the key Elements");
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "Elements") {
            Engine::LoadScope scope(ctx, it.key());
            ctx.Error("unknown key");
        }
    auto elements = doc.find("Elements");
    if (elements == doc.end()) {
        ctx.Error("missing key Elements");
        return false;
    }
    Engine::LoadScope scope(ctx, "Elements");
    if (!Engine::ReadValue(*elements, rows, ctx))
        return false;
    for (size_t i = 0; i < elements->size(); ++i) {
        const Engine::Json& row = (*elements)[i];
        if (!row.is_object())
            continue; // already reported
        Engine::LoadScope rowScope(ctx, i);
        for (const char* key : REQUIRED_KEYS)
            if (!row.contains(key))
                ctx.Error(std::string("missing key ") + key);
    }
    return true;
}

} // namespace

ENGINE_REGISTER_COMPONENT(ObjectTable) {
    fields.Base<TableBase<ObjectTable>>();
}

void ObjectTable::Data::RegisterFields(Engine::FieldList<Data>& fields) {
    fields.Add("Id", &Data::Id);
    fields.Add("ProductionLimit", &Data::ProductionLimit);
    fields.Add("Production", &Data::Production);
    fields.Add("CompletedIds", &Data::CompletedIds);
    fields.Add("NeedBlockNum", &Data::NeedBlockNum);
}

bool ObjectTable::Data::HaveAppearanceCondition() const {
    return std::any_of(CompletedIds.begin(), CompletedIds.end(), [](int32_t id) { return id != 0; });
}

ObjectTable::Data* ObjectTable::GetData(int id) {
    if (!IsLoaded() || !m_Table.Elements)
        return nullptr;
    for (Data& row : *m_Table.Elements)
        if (row.Id == id)
            return &row;
    return nullptr;
}

bool ObjectTable::ReadTable(const std::string& jsonText, const std::string& file, std::vector<Data>& rows) {
    Engine::Json doc;
    if (!Engine::ParseJson(jsonText, file, doc))
        return false;
    Engine::LoadContext ctx(file);
    return ReadRows(doc, ctx, rows) && ctx.ErrorCount() == 0;
}

void ObjectTable::OnCompletedLoad(const std::string& jsonText) {
    std::vector<Data> rows;
    if (!ReadTable(jsonText, FilePath(), rows)) {
        Engine::Log::Error("{}: object table not loaded", FilePath());
        return;
    }
    m_Table.Elements = std::move(rows);
    TableBase<ObjectTable>::OnCompletedLoad(jsonText);
}

} // namespace Games::DataTables
