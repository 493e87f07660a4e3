#pragma once
// The running engine state: loaded scenes, the objects in them, the per-frame callbacks, the
// systems and the phases they run in, the deferred destruction and scene loading. One World is
// current at a time.
#include "engine/core/Action.h"
#include "engine/core/Behaviour.h"
#include "engine/core/DispatchList.h"
#include "engine/core/SceneObject.h"
#include "engine/core/System.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Engine {

class Scene {
public:
    const std::string& Name() const { return m_Name; }
    int BuildIndex() const { return m_BuildIndex; }
    const std::string& Path() const { return m_Path; }
    bool IsPersistent() const { return m_Persistent; }
    const std::vector<SceneObject*>& RootObjects() const { return m_Roots; }
    // Root object by name, or a path of names from a root ("Stage/Player").
    SceneObject* Find(const std::string& path) const;

private:
    friend class World;
    friend class SceneObject;
    friend class Transform;
    friend class SceneLoader;
    std::string m_Name;
    std::string m_Path;
    int m_BuildIndex = -1;
    bool m_Persistent = false;
    std::vector<SceneObject*> m_Roots;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static bool HasCurrent();

    // --- scenes ---
    // Loads a scene document into a scene. A world starts with none: the loop installs one
    // (engine/app/AppSceneLoader); without one a load logs an error and loads nothing.
    using SceneLoaderFn = std::function<bool(Scene& scene, const std::string& path)>;
    void SetSceneLoader(SceneLoaderFn loader) { m_SceneLoader = std::move(loader); }
    void SetBuildScenes(std::vector<std::string> scenePaths) { m_BuildScenes = std::move(scenePaths); }
    int BuildSceneCount() const { return static_cast<int>(m_BuildScenes.size()); }
    // Asks for the scene with this build index to replace the loaded scenes at the end of the frame.
    void LoadScene(int buildIndex);
    // Replaces the loaded scenes now (start-up and tests only: never from inside a frame).
    bool LoadSceneNow(int buildIndex);
    bool HasPendingSceneLoad() const { return m_PendingScene >= 0; }
    // An empty scene that becomes the active one (tests, tools).
    Scene& CreateScene(const std::string& name);
    Scene* ActiveScene() const { return m_ActiveScene; }
    Scene& PersistentScene() { return *m_Persistent; }
    std::vector<Scene*> LoadedScenes() const;
    void DontDestroyOnLoad(SceneObject* object);
    // True while loaded scenes are being torn down for a load (or the world's end).
    bool IsUnloadingScenes() const { return m_Unloading; }
    Signal<Scene&>& OnSceneLoaded() { return m_OnSceneLoaded; }

    // --- objects ---
    // Tears the object (and, for a scene object, its subtree) down at the end of the frame.
    void Destroy(Object* object);
    template <typename T> T* FindObjectOfType(bool includeInactive = false) const {
        for (Scene* s : LoadedScenes())
            for (SceneObject* root : s->RootObjects())
                if (!root->IsDestroyRequested())
                    if (T* t = root->GetComponentInChildren<T>(includeInactive))
                        return t;
        return nullptr;
    }
    template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Scene* s : LoadedScenes())
            for (SceneObject* root : s->RootObjects())
                if (!root->IsDestroyRequested())
                    root->GetComponentsInChildren(out, includeInactive);
        return out;
    }

    // Objects created between Begin and End get their creation callbacks at End, in tree order
    // (the two-phase load: build the tree, resolve references, then wake it).
    void BeginActivationBatch() { ++m_BatchDepth; }
    void EndActivationBatch();
    bool InActivationBatch() const { return m_BatchDepth > 0; }

    // --- systems ---
    // A world holds one system of each type and runs it in the phases it is scheduled for. The
    // loop's world gets the engine's systems from the frame schedule (engine/app/FrameSchedule);
    // nothing makes one on first use.
    template <typename T> T& AddSystem() {
        if (T* held = FindSystem<T>()) {
            AlreadyHeld(typeid(T));
            return *held;
        }
        auto sys = std::make_unique<T>();
        T* raw = sys.get();
        m_Systems.push_back(std::move(sys));
        m_SystemIndex[typeid(T)] = raw;
        return *raw;
    }
    // Appends held systems to a phase: each runs there after the ones scheduled before it. Between
    // frames only, never from a system's own step.
    void Schedule(FramePhase phase, std::initializer_list<System*> systems);
    // The systems a phase runs, in order.
    const std::vector<System*>& Scheduled(FramePhase phase) const {
        return m_Phases[static_cast<size_t>(phase)];
    }
    // The world's system of this type, which it must hold (one it may lack: FindSystem).
    template <typename T> T& GetSystem() const {
        T* held = FindSystem<T>();
        if (!held)
            MissingSystem(typeid(T));
        return *held;
    }
    template <typename T> T* FindSystem() const {
        auto it = m_SystemIndex.find(typeid(T));
        return it != m_SystemIndex.end() ? static_cast<T*>(it->second) : nullptr;
    }

    // Runs fn between frames, after `frames` frames have begun (resource completions, etc.).
    void Post(std::function<void()> fn, int frames = 1);

    // --- the frame ---
    void RunFrame(float realDelta);
    // Behaviours each step calls now (holes left by ones that stopped included until frame end).
    size_t UpdateListSize() const { return m_UpdateList.Size(); }
    size_t LateUpdateListSize() const { return m_LateUpdateList.Size(); }
    size_t FixedUpdateListSize() const { return m_FixedUpdateList.Size(); }

private:
    friend class SceneObject;
    friend class Behaviour;
    friend class Component;
    friend class Transform;

    void RegisterBehaviour(Behaviour* b);
    void UnregisterBehaviour(Behaviour* b);
    void Relist(Behaviour* b);
    void CompactLists();
    void DeferActivation(SceneObject* o) { m_DeferredActivation.push_back(o->Life()); }
    void AddRoot(Scene& scene, SceneObject* o);
    void RemoveRoot(SceneObject* o);
    void ProcessDestroyQueue();
    void Teardown(SceneObject* object);
    void TeardownComponent(Component* component);
    void UnloadScenes(bool includePersistent);
    void RunFixedSteps();
    void RunPosted();
    static void AlreadyHeld(const std::type_info& type);
    [[noreturn]] static void MissingSystem(const std::type_info& type);

    std::vector<std::unique_ptr<Scene>> m_Scenes; // [0] is the persistent scene
    Scene* m_Persistent = nullptr;
    Scene* m_ActiveScene = nullptr;
    std::vector<std::string> m_BuildScenes;
    SceneLoaderFn m_SceneLoader;
    int m_PendingScene = -1;
    bool m_Unloading = false;
    Action<Scene&> m_OnSceneLoaded;

    // The behaviours each step calls, in creation order: Start pending, Update, tasks to resume,
    // LateUpdate, FixedUpdate. Only live behaviours are listed; one with nothing to run is in none.
    uint64_t m_NextSerial = 0;
    DispatchList m_StartList;
    DispatchList m_UpdateList;
    DispatchList m_TaskList;
    DispatchList m_LateUpdateList;
    DispatchList m_FixedUpdateList;
    std::vector<std::shared_ptr<ObjectLife>> m_DestroyQueue;
    std::vector<std::shared_ptr<ObjectLife>> m_DeferredActivation;
    int m_BatchDepth = 0;
    float m_FixedAccumulator = 0;

    struct Posted {
        std::function<void()> fn;
        int dueFrame;
    };
    std::vector<Posted> m_Posted;

    std::vector<std::unique_ptr<System>> m_Systems;
    std::unordered_map<std::type_index, System*> m_SystemIndex;
    std::array<std::vector<System*>, FRAME_PHASE_COUNT> m_Phases;
    World* m_Previous = nullptr;
};

} // namespace Engine
