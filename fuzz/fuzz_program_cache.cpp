// The GL program cache's file reader: whatever the bytes, a file it takes is one that encodes the
// same program again, and a file of another key is never taken.
#include "FuzzSupport.h"
#include "engine/gfx/ProgramCacheFile.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = Fuzz::Text(data, size);
    // The key the file claims, so that the rest of the header is reached.
    uint64_t key = 0;
    if (size >= 16)
        std::memcpy(&key, data + 8, sizeof(key));
    Engine::ProgramCacheFile::Program program;
    std::string reason;
    if (!Engine::ProgramCacheFile::Decode(bytes, key, program, reason))
        return 0;
    if (Engine::ProgramCacheFile::Encode(key, program) != bytes)
        std::abort();
    if (Engine::ProgramCacheFile::Decode(bytes, key + 1, program, reason))
        std::abort();
    return 0;
}
