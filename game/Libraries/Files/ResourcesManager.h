#pragma once
// Loads one packaged resource asynchronously and hands it to a completion callback. The load runs
// as a task of this component, so a completion never arrives after the manager is gone.
#include "Libraries/Singletons/SingletonBehaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/scene/Resources.h"

#include <functional>
#include <memory>
#include <string>

namespace Libraries::Files {

class ResourcesManager : public Libraries::Singletons::SingletonBehaviour<ResourcesManager> {
    ENGINE_COMPONENT(ResourcesManager)
public:
    // Starts the load now; onComplete(asset) runs on a later frame, between frames. A missing
    // resource, or one of another type, logs an error and never calls onComplete; onFailed, when
    // given, runs instead, so that a caller can fall back rather than wait for ever.
    template <typename T>
    std::shared_ptr<Engine::ResourceRequest<T>> LoadAsync(const std::string& path,
                                                          std::function<void(std::shared_ptr<T>)> onComplete,
                                                          std::function<void()> onFailed = nullptr) {
        std::shared_ptr<Engine::ResourceRequest<T>> request = Engine::Resources::LoadAsync<T>(path);
        StartTask(LoadTask<T>(path, std::move(onComplete), std::move(onFailed), request));
        return request;
    }

private:
    template <typename T>
    static Engine::Task LoadTask(std::string path, std::function<void(std::shared_ptr<T>)> onComplete,
                                 std::function<void()> onFailed,
                                 std::shared_ptr<Engine::ResourceRequest<T>> request) {
        // Never in the caller's frame, even if the engine had the asset at hand. A plain frame
        // wait: nothing with a destructor lives inside the co_await expression.
        do {
            co_await Engine::NextFrame{};
        } while (!request->IsDone());
        std::shared_ptr<T> asset = request->Asset();
        if (!asset) {
            Engine::Log::Error(
                "ファイルのロードに失敗しました. Path[{}] (no resource of this type at the path)", path);
            if (onFailed)
                onFailed();
            co_return;
        }
        if (onComplete)
            onComplete(std::move(asset));
    }
};

} // namespace Libraries::Files
