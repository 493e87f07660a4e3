#include "BehaviourExtension.h"

void BehaviourExtension::WaitForSeconds(Engine::Behaviour& component, float second) {
    component.StartTask(Wait(second, false));
}

void BehaviourExtension::WaitForSecondsRealtime(Engine::Behaviour& component, float second) {
    component.StartTask(Wait(second, true));
}

Engine::Task BehaviourExtension::CallLater(std::function<void()> call, float delay) {
    co_await Engine::WaitSeconds{delay};
    call();
}

Engine::Task BehaviourExtension::Wait(float second, bool realtime) {
    if (realtime)
        co_await Engine::WaitRealSeconds{second};
    else
        co_await Engine::WaitSeconds{second};
}

bool BehaviourExtension::ResourceExists(const std::string& filePath) {
    std::filesystem::path file;
    return Engine::AssetPaths::IsSafeRelative(filePath) &&
           Engine::AssetPaths::Resolve(std::string(Engine::Resources::FOLDER) + "/" + filePath, file,
                                       {"", ".json", ".txt"});
}
