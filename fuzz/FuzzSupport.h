#pragma once
// Shared set-up of the harnesses: the shipped assets as the assets folder, and a quiet log (the
// harnesses feed broken files all the time; printing every report would be most of the work).
#include "engine/core/Log.h"
#include "engine/scene/AssetPaths.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <spdlog/spdlog.h>
#include <string>

namespace Fuzz {

inline void Setup() {
    Engine::AssetPaths::SetRoots({BLOCKTOWN_SOURCE_ASSETS, BLOCKTOWN_GENERATED_ASSETS});
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    if (!std::getenv("FUZZ_LOG"))
        if (auto logger = spdlog::get("blocktown"))
            logger->set_level(spdlog::level::off);
}

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace Fuzz
