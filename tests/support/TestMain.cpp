#include "engine/core/Log.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);
    return RUN_ALL_TESTS();
}
