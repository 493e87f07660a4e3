#pragma once
// The object table: one row per stage object, saying what it produces, what completes it and
// which objects must be completed before it appears. Loaded once per run from
// "DataTable/ObjectTable": {"Elements": [{"Id": 1, "ProductionLimit": 20, "Production": 2,
// "CompletedIds": [], "NeedBlockNum": 30}, ...]}.
#include "Libraries/DataTables/TableBase.h"
#include "engine/scene/Serializer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Games::DataTables {

class ObjectTable : public Libraries::DataTables::TableBase<ObjectTable> {
    ENGINE_COMPONENT(ObjectTable)
public:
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
    // Reads the rows of a table text; false, with the faults logged naming `file`, when it is not
    // a good table.
    static bool ReadTable(const std::string& jsonText, const std::string& file, std::vector<Data>& rows);
    // Puts rows read elsewhere in place of the current ones (live reload).
    void ReplaceRows(std::vector<Data> rows) { m_Table.Elements = std::move(rows); }

protected:
    // Bad text (not JSON, or rows of the wrong shape) is reported and leaves the table not loaded.
    void OnCompletedLoad(const std::string& jsonText) override;

private:
    Table m_Table;
};

} // namespace Games::DataTables
