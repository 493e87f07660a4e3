/*
 * Turns the JSON text of the object table into rows and looks for prerequisites that can never be
 * met. OnCompletedLoad passes the text to ReadTable, which parses it, lets ReadRows build and
 * filter the rows, and then runs CheckPrerequisites over those that were kept. A fault inside a
 * row costs only that row, while a prerequisite problem is logged and leaves the rows in. Array
 * positions travel beside the rows, so that messages still name the right element after others
 * were dropped.
 */
#include "Games/DataTables/ObjectTable.h"

#include "engine/core/Log.h"
#include "engine/scene/JsonFile.h"

#include <algorithm>
#include <unordered_map>

namespace Games::DataTables {
namespace {

// CompletedIds is not listed, so a row may leave it out and then has no prerequisites.
constexpr const char* REQUIRED_KEYS[] = {"Id", "ProductionLimit", "Production", "NeedBlockNum"};
constexpr const char* NO_OBJECTS = "the object table has no rows; the stage has no objects";
// Ids listed in one report line at most.
constexpr size_t MAX_IDS_SHOWN = 20;

// Built once, at the first call. The same list drives the reading of a row and the test for
// unknown keys, so a field added to RegisterFields is known to both.
const std::vector<Engine::FieldInfo>& RowFields() {
    static const std::vector<Engine::FieldInfo> fields = [] {
        Engine::FieldList<ObjectTable::Data> list;
        ObjectTable::Data::RegisterFields(list);
        return list.Fields();
    }();
    return fields;
}

bool IsRowField(const std::string& key) {
    const auto& fields = RowFields();
    return std::any_of(fields.begin(), fields.end(),
                       [&](const Engine::FieldInfo& f) { return f.name == key; });
}

// For 25 ids this gives the first 20 and then "-> ... (25 ids)".
std::string IdChain(const std::vector<int32_t>& ids) {
    std::string out;
    for (size_t i = 0; i < ids.size() && i < MAX_IDS_SHOWN; ++i)
        out += (i ? " -> " : "") + std::to_string(ids[i]);
    if (ids.size() > MAX_IDS_SHOWN)
        out += " -> ... (" + std::to_string(ids.size()) + " ids)";
    return out;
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

// A list such as {0, 0} counts as no condition, while {0, 3} counts as one.
bool ObjectTable::Data::HaveAppearanceCondition() const {
    return std::any_of(CompletedIds.begin(), CompletedIds.end(), [](int32_t id) { return id != 0; });
}

std::vector<ObjectTable::Data> ObjectTable::ReadRows(const Engine::Json& doc, Engine::LoadContext& ctx,
                                                     std::vector<size_t>* elementOf, size_t* listed) {
    std::vector<Data> rows;
    // Both outputs are cleared before the first early return, so a caller never sees values from
    // an earlier read.
    if (elementOf)
        elementOf->clear();
    if (listed)
        *listed = 0;
    if (!doc.is_object()) {
        ctx.Error(std::string("expected one object with the key Elements, found ") + Engine::JsonKind(doc) +
                  "; no rows are read");
        return rows;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "Elements") {
            Engine::LoadScope scope(ctx, it.key());
            ctx.Warning("unknown key; ignored");
        }
    auto elements = doc.find("Elements");
    if (elements == doc.end()) {
        ctx.Error("missing key Elements; no rows are read");
        return rows;
    }
    Engine::LoadScope scope(ctx, "Elements");
    if (!elements->is_array()) {
        ctx.Error(std::string("expected an array of rows, found ") + Engine::JsonKind(*elements) +
                  "; no rows are read");
        return rows;
    }
    // Taken before any row is checked: with 5 elements of which 2 are dropped, this is 5 and 3
    // rows are returned.
    if (listed)
        *listed = elements->size();
    // Maps an id to the array position of the row that took it. A row enters only after passing
    // its checks, so a dropped row does not use up its id.
    std::unordered_map<int32_t, size_t> rowOfId;
    for (size_t i = 0; i < elements->size(); ++i) {
        const Engine::Json& json = (*elements)[i];
        Engine::LoadScope rowScope(ctx, i);
        if (!json.is_object()) {
            ctx.Error(std::string("expected an object, found ") + Engine::JsonKind(json) +
                      "; the row is dropped");
            continue;
        }
        // Errors add up over the whole document, so the count at the start of the row is kept; a
        // different count later means that this row is at fault.
        const int errors = ctx.ErrorCount();
        for (const char* key : REQUIRED_KEYS)
            if (!json.contains(key))
                ctx.Error(std::string("missing key ") + key);
        std::vector<std::string> unknown;
        for (auto it = json.begin(); it != json.end(); ++it)
            if (!IsRowField(it.key())) {
                Engine::LoadScope keyScope(ctx, it.key());
                ctx.Warning("unknown key; ignored");
                unknown.push_back(it.key());
            }
        // Written out empty: no prerequisites, as when the key is missing.
        if (auto it = json.find("CompletedIds"); it != json.end() && it->is_null())
            unknown.push_back("CompletedIds");
        Data row;
        // When a required key is missing the fields are not read. The row then keeps its zeros,
        // which pass the range checks below and add no further errors.
        if (ctx.ErrorCount() == errors)
            Engine::ReadFields(RowFields(), &row, json, ctx, "", unknown);
        const std::pair<const char*, int32_t> counts[] = {{"ProductionLimit", row.ProductionLimit},
                                                          {"Production", row.Production},
                                                          {"NeedBlockNum", row.NeedBlockNum}};
        for (const auto& [key, value] : counts)
            if (value < 0) {
                Engine::LoadScope keyScope(ctx, key);
                ctx.Error("expected a count of 0 or more, found " + std::to_string(value));
            }
        // The field keeps a slot for every block it may hold.
        if (row.ProductionLimit > MAX_PRODUCTION_LIMIT) {
            Engine::LoadScope keyScope(ctx, "ProductionLimit");
            ctx.Error("expected at most " + std::to_string(MAX_PRODUCTION_LIMIT) +
                      " blocks on one field, found " + std::to_string(row.ProductionLimit));
        }
        if (ctx.ErrorCount() != errors) {
            ctx.Warning("the row is dropped");
            continue;
        }
        // emplace leaves an existing entry alone, so the first row with an id wins. If elements 0
        // and 3 both have id 7, element 3 is dropped and the message names /Elements/0.
        if (auto [it, added] = rowOfId.emplace(row.Id, i); !added) {
            Engine::LoadScope keyScope(ctx, "Id");
            ctx.Error("id " + std::to_string(row.Id) + " is already used by /Elements/" +
                      std::to_string(it->second) + "; the row is dropped");
            continue;
        }
        // The two lists must grow together, as entry n of elementOf belongs to row n. If element 1
        // of three is dropped, elementOf becomes {0, 2}.
        rows.push_back(std::move(row));
        if (elementOf)
            elementOf->push_back(i);
    }
    return rows;
}

// Works in two passes: the first turns ids into row indices and reports unknown and own ids, the
// second searches the remaining links for cycles.
std::vector<std::string> ObjectTable::CheckPrerequisites(const std::vector<Data>& rows,
                                                         const std::vector<size_t>* elementOf) {
    std::vector<std::string> problems;
    auto where = [elementOf](size_t row) {
        const size_t element = elementOf && row < elementOf->size() ? (*elementOf)[row] : row;
        return "/Elements/" + std::to_string(element) + "/CompletedIds";
    };
    std::unordered_map<int32_t, size_t> index;
    for (size_t i = 0; i < rows.size(); ++i)
        index.emplace(rows[i].Id, i);
    // The prerequisites of each row that are other rows.
    std::vector<std::vector<size_t>> needs(rows.size());
    // k counts the ignored 0 entries as well, so the path matches the JSON: in {0, 9} an unknown 9
    // is reported at CompletedIds/1. Self references stay out of needs, and a repeated id goes in
    // once, so neither is reported again as a cycle.
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t k = 0; k < rows[i].CompletedIds.size(); ++k) {
            const int32_t need = rows[i].CompletedIds[k];
            if (need == 0)
                continue;
            const std::string at =
                where(i) + "/" + std::to_string(k) + ": object " + std::to_string(rows[i].Id);
            auto it = index.find(need);
            if (it == index.end())
                problems.push_back(at + " waits for id " + std::to_string(need) + ", which no row has");
            else if (it->second == i)
                problems.push_back(at + " waits for itself");
            else if (std::find(needs[i].begin(), needs[i].end(), it->second) == needs[i].end())
                needs[i].push_back(it->second);
        }
    // Depth-first search without recursion; an edge back into the current path closes a cycle.
    enum class Mark : uint8_t { New, OnPath, Done };
    std::vector<Mark> marks(rows.size(), Mark::New);
    std::vector<std::pair<size_t, size_t>> path; // row, next prerequisite to follow
    // Trying every row as a start also finds cycles that no earlier row leads to. Rows finished in
    // an earlier search are skipped, so each link is followed once.
    for (size_t start = 0; start < rows.size(); ++start) {
        if (marks[start] != Mark::New)
            continue;
        path.push_back({start, 0});
        marks[start] = Mark::OnPath;
        while (!path.empty()) {
            // These are references into path, and a push_back may move its storage; they must not
            // be used after the push below.
            auto& [row, next] = path.back();
            // All prerequisites of the row are followed. Meeting it again from another branch is
            // then harmless: two objects that both wait for a third form no cycle.
            if (next == needs[row].size()) {
                marks[row] = Mark::Done;
                path.pop_back();
                continue;
            }
            const size_t need = needs[row][next++];
            if (marks[need] == Mark::New) {
                marks[need] = Mark::OnPath;
                path.push_back({need, 0});
            } else if (marks[need] == Mark::OnPath) {
                // The cycle is the part of the path from the row met again to the end, closed by
                // that row's id. If 1 waits for 2, 2 for 3 and 3 for 2, the path is 1, 2, 3 and
                // the report reads 2 -> 3 -> 2. The path stays as it is, and the search goes on
                // with the next prerequisite.
                std::vector<int32_t> cycle;
                auto from =
                    std::find_if(path.begin(), path.end(), [&](const auto& p) { return p.first == need; });
                for (auto it = from; it != path.end(); ++it)
                    cycle.push_back(rows[it->first].Id);
                cycle.push_back(rows[need].Id);
                problems.push_back(where(from->first) + ": prerequisites form a cycle: " + IdChain(cycle));
            }
        }
    }
    return problems;
}

// The pointer aims into the row list, so it must not be kept across a load or ReplaceRows.
ObjectTable::Data* ObjectTable::GetData(int id) {
    if (!IsLoaded() || !m_Table.Elements)
        return nullptr;
    for (Data& row : *m_Table.Elements)
        if (row.Id == id)
            return &row;
    return nullptr;
}

bool ObjectTable::ReadTable(const std::string& jsonText, const std::string& file, std::vector<Data>& rows,
                            size_t* listed) {
    rows.clear();
    if (listed)
        *listed = 0;
    Engine::Json doc;
    std::string error;
    // One line for text that is no JSON: nothing of it can be read.
    if (!Engine::ParseJsonText(jsonText, file, doc, error)) {
        Engine::Log::Error("{}; {}", error, NO_OBJECTS);
        return false;
    }
    Engine::LoadContext ctx(file);
    std::vector<size_t> elementOf;
    size_t rowsListed = 0;
    rows = ReadRows(doc, ctx, &elementOf, &rowsListed);
    if (listed)
        *listed = rowsListed;
    // A document without a list of rows said so in its one line.
    if (rows.empty() && (rowsListed > 0 || ctx.ErrorCount() == 0))
        Engine::Log::Error("{}: {}", file, NO_OBJECTS);
    // Only kept rows are known here, so a row that waits for a dropped one is reported as waiting
    // for an id that no row has.
    const std::vector<std::string> problems = CheckPrerequisites(rows, &elementOf);
    for (const std::string& problem : problems)
        Engine::Log::Error("{}: {}", file, problem);
    return ctx.ErrorCount() == 0 && problems.empty() && !rows.empty();
}

void ObjectTable::OnCompletedLoad(const std::string& jsonText) {
    // Faults are logged; the good rows load all the same, so that start-up never waits on them.
    std::vector<Data> rows;
    ReadTable(jsonText, SourceName(), rows, &m_ListedRows);
    // The rows are put in place before the base class handles the completed load, so that it finds
    // them there. Elements is set even when no row was good, which makes it an empty list and not
    // null.
    m_Table.Elements = std::move(rows);
    TableBase<ObjectTable>::OnCompletedLoad(jsonText);
}

} // namespace Games::DataTables
