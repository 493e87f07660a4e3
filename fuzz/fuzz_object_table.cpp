// The object table reader and its prerequisite check.
#include "FuzzSupport.h"
#include "Games/DataTables/ObjectTable.h"
#include "engine/scene/JsonFile.h"

#include <set>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Games::DataTables::ObjectTable;
    Engine::Json doc;
    if (!Engine::ParseJson(Fuzz::Text(data, size), "fuzz", doc))
        return 0;
    Engine::LoadContext ctx("fuzz");
    std::vector<size_t> elementOf;
    size_t listed = 0;
    const std::vector<ObjectTable::Data> rows = ObjectTable::ReadRows(doc, ctx, &elementOf, &listed);
    std::set<int32_t> ids;
    for (const ObjectTable::Data& row : rows)
        if (!ids.insert(row.Id).second || row.Production < 0 || row.ProductionLimit < 0 ||
            row.ProductionLimit > ObjectTable::MAX_PRODUCTION_LIMIT || row.NeedBlockNum < 0)
            std::abort(); // a loaded row is one of a kind, counts nothing negative, sizes nothing huge
    if (elementOf.size() != rows.size() || rows.size() > listed)
        std::abort();
    ObjectTable::CheckPrerequisites(rows, &elementOf);
    return 0;
}
