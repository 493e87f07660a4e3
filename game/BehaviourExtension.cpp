#include "BehaviourExtension.h"

// The callable is taken by value so that the coroutine still owns it after the wait.
Engine::Task BehaviourExtension::CallLater(std::function<void()> call, float delay) {
    co_await Engine::WaitSeconds{delay};
    call();
}

bool BehaviourExtension::ResourceExists(const std::string& filePath) {
    std::filesystem::path file;
    // The relative path is checked first, so one that is turned down never reaches Resolve.
    return Engine::AssetPaths::IsSafeRelative(filePath) &&
           Engine::AssetPaths::Resolve(std::string(Engine::Resources::FOLDER) + "/" + filePath, file,
                                       {"", ".json", ".txt"});
}
