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
    const std::vector<ObjectTable::Data> rows = ObjectTable::ReadRows(doc, ctx);
    std::set<int32_t> ids;
    for (const ObjectTable::Data& row : rows)
        if (!ids.insert(row.Id).second || row.Production < 0 || row.ProductionLimit < 0 ||
            row.NeedBlockNum < 0)
            std::abort(); // a loaded row is one of a kind and counts nothing negative
    ObjectTable::CheckPrerequisites(rows);
    return 0;
}
