#include "engine/core/Log.h"
#include "engine/scene/AssetPaths.h"

#include <gtest/gtest.h>

#ifdef BLOCKTOWN_KEEP_GL_DRIVER
#include <dlfcn.h>
#endif

int main(int argc, char** argv) {
#ifdef BLOCKTOWN_KEEP_GL_DRIVER
    // Sanitizer builds: Mesa unloads its software GL driver at exit, and LeakSanitizer then reports
    // what the driver still held with no module to name, so no suppression could match it. Kept
    // loaded, the driver's memory is still reachable and not reported.
    dlopen(BLOCKTOWN_KEEP_GL_DRIVER, RTLD_NOW | RTLD_NODELETE);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);
    Engine::AssetPaths::SetRoots({BLOCKTOWN_SOURCE_ASSETS, BLOCKTOWN_GENERATED_ASSETS});
    return RUN_ALL_TESTS();
}
