// The save file reader.
#include "FuzzSupport.h"
#include "Games/Saves/SaveData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Games::Saves::SaveData record;
    std::string error;
    if (Games::Saves::SaveData::FromJson(Fuzz::Text(data, size), record, error)) {
        // What was read writes back to a record that reads the same.
        Games::Saves::SaveData again;
        if (!Games::Saves::SaveData::FromJson(record.ToJson(), again, error) ||
            again.ToJson() != record.ToJson())
            std::abort();
    }
    return 0;
}
