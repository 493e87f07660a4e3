#pragma once
// The object table: one row per stage object, saying what it produces, what completes it and
// which objects must be completed before it appears. Loaded once per run from
// "DataTable/ObjectTable": {"Elements": [{"Id": 1, "ProductionLimit": 20, "Production": 2,
// "CompletedIds": [], "NeedBlockNum": 30}, ...]}.
#include "Libraries/DataTables/TableBase.h"
#include "engine/scene/FieldReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Games::DataTables {

class ObjectTable : public Libraries::DataTables::TableBase<ObjectTable> {
    ENGINE_COMPONENT(ObjectTable)
public:
    // The most blocks one production field may hold. The field keeps a slot for each, so the limit
    // sizes memory; the debug options page offers the same range.
    static constexpr int32_t MAX_PRODUCTION_LIMIT = 10000;

    class Data {
    public:
        int32_t Id = 0;
        // Blocks that may lie on the production field at once.
        int32_t ProductionLimit = 0;
        // Block price units per second.
        int32_t Production = 0;
        // Objects to be completed before this one appears; 0 entries are ignored.
        std::vector<int32_t> CompletedIds;
        int32_t NeedBlockNum = 0;

        bool HaveAppearanceCondition() const;
        bool HaveCompleteCondition() const { return NeedBlockNum > 0; }
        bool CanProduction() const { return Production > 0; }

        static void RegisterFields(Engine::FieldList<Data>& fields);
    };

    class Table {
    public:
        // None until the first load.
        std::optional<std::vector<Data>> Elements;
    };

    // The rows, null before the first load. Mutable for the debug options page.
    std::vector<Data>* Elements() { return m_Table.Elements ? &*m_Table.Elements : nullptr; }
    // The first row with this id; null while not loaded or when no row has it.
    Data* GetData(int id);
    // The rows the table's text lists, bad ones included: the stage objects a save may speak of.
    size_t ObjectCount() const { return m_ListedRows; }
    // Reads the rows of a table text, each fault logged naming `file` (text that is no JSON is one
    // line with its line and column); false when anything was wrong (the good rows are still in
    // `rows`). `listed`, when given, gets the number of rows the text lists.
    static bool ReadTable(const std::string& jsonText, const std::string& file, std::vector<Data>& rows,
                          size_t* listed = nullptr);
    // Puts rows read elsewhere in place of the current ones (live reload).
    void ReplaceRows(std::vector<Data> rows) { m_Table.Elements = std::move(rows); }

    // The rows of a table document. An unknown key is a warning; a row with a missing key, a value
    // of the wrong type or range (a ProductionLimit above MAX_PRODUCTION_LIMIT included), or an id
    // used before is reported and dropped, and the rest load. A CompletedIds of null reads as none.
    // `elementOf` gets the index in Elements of each row read, `listed` the length of Elements.
    static std::vector<Data> ReadRows(const Engine::Json& doc, Engine::LoadContext& ctx,
                                      std::vector<size_t>* elementOf = nullptr, size_t* listed = nullptr);
    // What would keep objects from ever appearing: a prerequisite that names no row, an object that
    // waits for itself, a cycle of prerequisites. One line per problem, naming the ids and the JSON
    // path of the prerequisites at fault (row i is /Elements/i unless `elementOf` says otherwise).
    static std::vector<std::string> CheckPrerequisites(const std::vector<Data>& rows,
                                                       const std::vector<size_t>* elementOf = nullptr);

protected:
    // Bad rows are reported and dropped; text that is not a table at all is reported and loads as a
    // table of no rows, so start-up goes on.
    void OnCompletedLoad(const std::string& jsonText) override;

private:
    Table m_Table;
    size_t m_ListedRows = 0;
};

} // namespace Games::DataTables
