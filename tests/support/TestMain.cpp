#include "engine/core/Log.h"
#include "engine/scene/AssetPaths.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);
    Engine::AssetPaths::SetRoots({BLOCKTOWN_SOURCE_ASSETS, BLOCKTOWN_GENERATED_ASSETS});
    return RUN_ALL_TESTS();
}
