#pragma once
// Shortcuts on behaviours: switching their per-frame callbacks, delayed calls and asynchronous loads
// run as tasks of the behaviour (dropped when it is destroyed), and waits for its own tasks.
#include "engine/core/Behaviour.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/Resources.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

class BehaviourExtension {
public:
    static void SetEnabled(Engine::Behaviour& self, bool value) { self.SetEnabled(value); }
    static bool IsEnabled(const Engine::Behaviour& self) { return self.IsEnabled(); }

    // Calls the component's method after `delay` seconds of scaled time.
    template <typename T>
    requires std::is_base_of_v<Engine::Behaviour, T>
    static void Invoke(T& component, void (T::*method)(), float delay) {
        T* target = &component;
        component.StartTask(CallLater([target, method] { (target->*method)(); }, delay));
    }

    // Waits of `second` seconds of scaled or of real time for a task of the component; they wait
    // only when awaited, so the compiler warns of a call whose result is dropped:
    //   co_await BehaviourExtension::WaitForSeconds(*this, 0.5f);
    [[nodiscard]] static Engine::WaitSeconds WaitForSeconds(const Engine::Behaviour&, float second) {
        return {second};
    }
    [[nodiscard]] static Engine::WaitRealSeconds WaitForSecondsRealtime(const Engine::Behaviour&,
                                                                        float second) {
        return {second};
    }

    // Starts an asynchronous load of the resource at filePath (relative to Resources/), checks once
    // per frame whether it is done, then calls `completed` with the asset as a T, or with null when
    // it is missing or of another type. It adds no log line of its own.
    template <typename T>
    static void LoadAsync(Engine::Behaviour& component, const std::string& filePath,
                          std::function<void(std::shared_ptr<T>)> completed) {
        component.StartTask(LoadTask<T>(filePath, std::move(completed)));
    }

private:
    static Engine::Task CallLater(std::function<void()> call, float delay);
    static bool ResourceExists(const std::string& filePath);

    template <typename T>
    static Engine::Task LoadTask(std::string filePath, std::function<void(std::shared_ptr<T>)> completed) {
        std::shared_ptr<T> asset;
        if (!ResourceExists(filePath)) {
            // Nothing to load: answered a frame later all the same, like any other load.
            co_await Engine::NextFrame{};
        } else if constexpr (std::is_base_of_v<Engine::Asset, T>) {
            // Loaded as any asset, so that one of another type is simply not a T.
            auto request = Engine::Resources::LoadAsync<Engine::Asset>(filePath);
            const auto* pending = request.get();
            co_await Engine::WaitUntil([pending] { return pending->IsDone(); });
            asset = std::dynamic_pointer_cast<T>(request->Asset());
        } else {
            auto request = Engine::Resources::LoadAsync<T>(filePath);
            const auto* pending = request.get();
            co_await Engine::WaitUntil([pending] { return pending->IsDone(); });
            asset = request->Asset();
        }
        if (completed)
            completed(asset);
    }
};
