// The save file reader.
#include "FuzzSupport.h"
#include "Games/Saves/SaveData.h"
#include "engine/scene/JsonFile.h"

#include <set>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Games::Saves::SaveData;
    const std::string text = Fuzz::Text(data, size);
    SaveData record;
    std::string error;
    std::vector<std::string> dropped;
    if (!SaveData::FromJson(text, record, error, &dropped)) {
        // Text that parses whole as a record is never refused whole: its entries are cut apart.
        Engine::Json doc;
        std::string parseError;
        if (Engine::ParseJsonText(text, "fuzz", doc, parseError) && doc.is_object() &&
            (doc.contains("object_data") || doc.contains("clear_count")))
            std::abort();
        return 0;
    }
    std::set<int32_t> ids;
    if (record.object_data)
        for (const SaveData::ObjectData& entry : *record.object_data)
            if (!ids.insert(entry.object_id).second)
                std::abort(); // an id is read once
    // What was read writes back to a record that reads the same, with nothing dropped.
    SaveData again;
    dropped.clear();
    if (!SaveData::FromJson(record.ToJson(), again, error, &dropped) || !dropped.empty() ||
        again.ToJson() != record.ToJson())
        std::abort();
    // A bounded copy never holds more than its bound, and keeps every known entry that fits.
    const size_t capacity = size % 7;
    const SaveData bounded = record.Bounded([](int32_t id) { return id % 2 == 0; }, capacity);
    if (bounded.object_data && bounded.object_data->size() > capacity)
        std::abort();
    return 0;
}
