/*
 * Drives a frame through RunFrame: fixed steps, first Starts, updates, tasks, posted functions,
 * late updates, then queued destruction and a requested scene load. RegisterBehaviour brings a
 * behaviour in, and Relist keeps it in just the dispatch lists its state calls for. Destroy only
 * queues an object, so it stays in place until the lists have been walked. Hooks run during waking
 * and teardown may destroy other objects, so those paths hold ObjectLife handles and check that
 * the object still exists before touching it.
 */
#include "engine/core/World.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>

namespace Engine {
namespace {
World* s_Current = nullptr;

// "Engine::PhysicsSystem" rather than the compiler's mangled name.
std::string TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates the result with malloc, so it is copied into the string and then
    // freed. On failure the raw name is used, and freeing null does nothing.
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    std::free(readable);
    return name;
}
} // namespace

SceneObject* Scene::Find(const std::string& path) const {
    size_t slash = path.find('/');
    // For "A/B/C" the root name is "A" and the rest, "B/C", goes to the transform. Without a
    // slash, substr takes the whole path. Roots may share a name, so a failed search goes on to
    // the next one.
    std::string rootName = path.substr(0, slash);
    for (SceneObject* root : m_Roots) {
        if (root->Name() != rootName || root->IsDestroyRequested())
            continue;
        if (slash == std::string::npos)
            return root;
        if (Transform* t = root->GetTransform()->Find(path.substr(slash + 1)))
            return t->GetSceneObject();
    }
    return nullptr;
}

World::World() {
    // Worlds nest like a stack: the destructor makes the previous world current again, so the
    // newest must be destroyed first.
    m_Previous = s_Current;
    s_Current = this;
    auto persistent = std::make_unique<Scene>();
    persistent->m_Name = "DontDestroyOnLoad";
    persistent->m_Persistent = true;
    m_Persistent = persistent.get();
    m_Scenes.push_back(std::move(persistent));
}

World::~World() {
    // Objects go first, while the systems still exist and this world is still current for their
    // OnDestroy hooks. The phase lists hold plain pointers, so they are emptied before the systems
    // are deleted, last added first.
    UnloadScenes(true);
    m_Posted.clear();
    for (auto& phase : m_Phases)
        phase.clear();
    while (!m_Systems.empty())
        m_Systems.pop_back();
    s_Current = m_Previous;
}

World& World::Current() {
    return *s_Current;
}
bool World::HasCurrent() {
    return s_Current != nullptr;
}

void World::AlreadyHeld(const std::type_info& type) {
    Log::Error("World::AddSystem: the world already holds a {}; it keeps the one it has", TypeName(type));
}

void World::MissingSystem(const std::type_info& type) {
    // A wiring fault, not a fault of data: every world the loop makes holds the frame schedule's
    // systems, so this is a world built without it.
    Log::Error("World::GetSystem: the world holds no {} (install the frame schedule: "
               "FrameSchedule::Install)",
               TypeName(type));
    std::abort();
}

// Systems run in the order they are listed, and a later call for the same phase appends to it. A
// rejected system is logged and skipped; the others in the call are still scheduled.
void World::Schedule(FramePhase phase, std::initializer_list<System*> systems) {
    std::vector<System*>& list = m_Phases[static_cast<size_t>(phase)];
    for (System* system : systems) {
        const bool held = std::any_of(m_Systems.begin(), m_Systems.end(),
                                      [system](const auto& s) { return s.get() == system; });
        if (!held) {
            Log::Error("World::Schedule: a system this world does not hold cannot run in its frame");
            continue;
        }
        if (std::find(list.begin(), list.end(), system) != list.end()) {
            Log::Error("World::Schedule: {} is already in this phase; it runs there once",
                       TypeName(typeid(*system)));
            continue;
        }
        list.push_back(system);
    }
}

// The constructor puts the persistent scene at index 0 and unloading keeps it there, which is why
// the loop starts at 1.
std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    out.reserve(m_Scenes.size());
    // The active content first, the persistent scene last.
    for (size_t i = 1; i < m_Scenes.size(); ++i)
        out.push_back(m_Scenes[i].get());
    out.push_back(m_Persistent);
    return out;
}

Scene& World::CreateScene(const std::string& name) {
    auto scene = std::make_unique<Scene>();
    scene->m_Name = name;
    Scene* raw = scene.get();
    m_Scenes.push_back(std::move(scene));
    m_ActiveScene = raw;
    return *raw;
}

void World::AddRoot(Scene& scene, SceneObject* o) {
    o->m_Scene = &scene;
    scene.m_Roots.push_back(o);
}

void World::RemoveRoot(SceneObject* o) {
    if (o->m_Scene)
        std::erase(o->m_Scene->m_Roots, o);
    o->m_Scene = nullptr;
}

void World::DontDestroyOnLoad(SceneObject* object) {
    if (!object)
        return;
    if (object->GetTransform()->Parent()) {
        // Only whole trees survive loads: move the root.
        object = object->GetTransform()->Root()->GetSceneObject();
    }
    if (object->m_Scene == m_Persistent)
        return;
    // The order matters: RemoveRoot finds the old list through m_Scene and then clears it, and
    // AddRoot sets it to the new scene.
    RemoveRoot(object);
    AddRoot(*m_Persistent, object);
}

void World::RegisterBehaviour(Behaviour* b) {
    b->m_World = this;
    // Serials only grow, so they record the order of registration and let RunFrame tell behaviours
    // made during a walk from older ones. m_World must be set before Relist, which ignores a
    // behaviour of another world.
    b->m_Serial = m_NextSerial++;
    Relist(b);
}

void World::UnregisterBehaviour(Behaviour* b) {
    b->m_Listed = 0;
    m_StartList.Remove(b->m_Serial);
    m_UpdateList.Remove(b->m_Serial);
    m_TaskList.Remove(b->m_Serial);
    m_LateUpdateList.Remove(b->m_Serial);
    m_FixedUpdateList.Remove(b->m_Serial);
    // With no world set, a later Relist returns at once and cannot put the behaviour back in a
    // list.
    b->m_World = nullptr;
}

void World::Relist(Behaviour* b) {
    if (b->m_World != this)
        return;
    const bool live = b->m_Live;
    const bool started = live && b->m_Started;
    uint8_t want = 0;
    if (live && !b->m_Started)
        want |= Behaviour::START;
    if (started && (b->m_Has & Behaviour::UPDATE) && b->m_ReceivesUpdate)
        want |= Behaviour::UPDATE;
    if (started && (b->m_Has & Behaviour::LATE_UPDATE))
        want |= Behaviour::LATE_UPDATE;
    if (started && (b->m_Has & Behaviour::FIXED_UPDATE))
        want |= Behaviour::FIXED_UPDATE;
    if (live && !b->m_Tasks.empty())
        want |= Behaviour::TASKS;
    // The XOR leaves just the bits that differ, so unchanged lists are not touched. When a live
    // behaviour with an Update becomes started, want goes from START to UPDATE: both bits differ,
    // and it leaves one list and joins the other.
    const uint8_t changed = want ^ b->m_Listed;
    if (!changed)
        return;
    b->m_Listed = want;
    auto apply = [&](uint8_t bit, DispatchList& list) {
        if (!(changed & bit))
            return;
        if (want & bit)
            list.Add(b, b->m_Serial);
        else
            list.Remove(b->m_Serial);
    };
    apply(Behaviour::START, m_StartList);
    apply(Behaviour::UPDATE, m_UpdateList);
    apply(Behaviour::TASKS, m_TaskList);
    apply(Behaviour::LATE_UPDATE, m_LateUpdateList);
    apply(Behaviour::FIXED_UPDATE, m_FixedUpdateList);
}

void World::CompactLists() {
    m_StartList.Compact();
    m_UpdateList.Compact();
    m_TaskList.Compact();
    m_LateUpdateList.Compact();
    m_FixedUpdateList.Compact();
}

void World::EndActivationBatch() {
    // Batches nest, and only the outermost end wakes anything. An end without a begin is ignored.
    if (m_BatchDepth == 0 || --m_BatchDepth > 0)
        return;
    std::vector<std::shared_ptr<ObjectLife>> pending;
    pending.swap(m_DeferredActivation);
    // Wake from the top of each tree so that parents wake before children, in tree order.
    std::vector<SceneObject*> roots;
    for (const auto& life : pending) {
        if (!life->object)
            continue;
        auto* o = static_cast<SceneObject*>(life->object);
        // Climbs to the root, so two deferred children of one tree yield a single refresh from its
        // top.
        SceneObject* top = o;
        for (Transform* t = o->GetTransform()->Parent(); t; t = t->Parent())
            top = t->GetSceneObject();
        if (std::find(roots.begin(), roots.end(), top) == roots.end())
            roots.push_back(top);
    }
    // Waking one tree may destroy another root, so each is checked again through its handle just
    // before its turn.
    std::vector<std::shared_ptr<ObjectLife>> lives;
    for (SceneObject* r : roots)
        lives.push_back(r->Life());
    for (const auto& life : lives)
        if (life->object)
            static_cast<SceneObject*>(life->object)->RefreshActiveInHierarchy();
}

void World::Destroy(Object* object) {
    if (!object || object->m_DestroyRequested)
        return;
    if (dynamic_cast<Transform*>(object)) {
        Log::Error("Destroy: a transform cannot be destroyed; destroy its scene object");
        return;
    }
    // The flag hides a component from GetComponent at once and makes a repeated Destroy do
    // nothing; the teardown itself waits for ProcessDestroyQueue.
    object->m_DestroyRequested = true;
    m_DestroyQueue.push_back(object->Life());
}

void World::TeardownComponent(Component* c) {
    SceneObject* owner = c->GetSceneObject();
    c->RefreshLive(); // destroy requested: leaves the live state
    if (c->m_Awoken)
        c->OnDestroy();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        b->StopAllTasks();
        UnregisterBehaviour(b);
    }
    auto& list = owner->m_Components;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end())
        list.erase(it);
}

void World::Teardown(SceneObject* object) {
    std::vector<SceneObject*> subtree;
    // Children are pushed in reverse so that they pop in sibling order: a root with children A and
    // B, where A has child C, gives root, A, C, B.
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        subtree.push_back(o);
        o->m_DestroyRequested = true;
        const auto& ch = o->GetTransform()->Children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it)
            stack.push_back((*it)->GetSceneObject());
    }
    std::vector<std::shared_ptr<ObjectLife>> lives;
    for (SceneObject* o : subtree)
        lives.push_back(o->Life());
    // The whole subtree leaves the live state before the first OnDestroy below. Components are
    // walked by index because a hook may change the vector.
    for (const auto& life : lives) {
        if (!life->object)
            continue;
        auto* o = static_cast<SceneObject*>(life->object);
        o->m_ActiveInHierarchy = false;
        for (size_t i = 0; i < o->m_Components.size(); ++i)
            o->m_Components[i]->RefreshLive();
    }
    for (const auto& life : lives) {
        if (!life->object)
            continue;
        auto* o = static_cast<SceneObject*>(life->object);
        for (size_t i = 0; i < o->m_Components.size(); ++i) {
            Component* c = o->m_Components[i].get();
            if (c->m_Awoken) {
                // Cleared before the hook, so a nested teardown that reaches this component does
                // not call OnDestroy again.
                c->m_Awoken = false;
                c->OnDestroy();
            }
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                b->StopAllTasks();
                UnregisterBehaviour(b);
            }
        }
    }
    // A hook may already have torn this object down, in which case nothing is left to detach or
    // delete.
    if (!object->Life()->object)
        return;
    if (Transform* parent = object->GetTransform()->Parent())
        parent->DetachChild(object->GetTransform());
    else
        RemoveRoot(object);
    delete object;
}

void World::ProcessDestroyQueue() {
    // OnDestroy hooks may queue more objects, so batches are swapped out and handled until none
    // remain. An entry whose object already went with its parent is skipped.
    while (!m_DestroyQueue.empty()) {
        std::vector<std::shared_ptr<ObjectLife>> queue;
        queue.swap(m_DestroyQueue);
        for (const auto& life : queue) {
            if (!life->object)
                continue;
            if (auto* so = dynamic_cast<SceneObject*>(life->object))
                Teardown(so);
            else if (auto* c = dynamic_cast<Component*>(life->object))
                TeardownComponent(c);
        }
    }
}

void World::UnloadScenes(bool includePersistent) {
    m_Unloading = true;
    for (auto& scene : m_Scenes) {
        if (scene->m_Persistent && !includePersistent)
            continue;
        // A copy, because Teardown removes each root from the scene's own list.
        std::vector<SceneObject*> roots = scene->m_Roots;
        std::vector<std::shared_ptr<ObjectLife>> lives;
        for (SceneObject* r : roots)
            lives.push_back(r->Life());
        for (const auto& life : lives)
            if (life->object)
                Teardown(static_cast<SceneObject*>(life->object));
    }
    ProcessDestroyQueue();
    m_Unloading = false;
    std::erase_if(m_Scenes, [&](const std::unique_ptr<Scene>& s) { return !s->m_Persistent; });
    m_ActiveScene = nullptr;
    CompactLists();
}

void World::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= BuildSceneCount()) {
        Log::Error("LoadScene: no scene with build index {}", buildIndex);
        return;
    }
    m_PendingScene = buildIndex;
}

bool World::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= BuildSceneCount()) {
        Log::Error("LoadScene: no scene with build index {}", buildIndex);
        return false;
    }
    // Cleared before any hook or the loader runs, so a LoadScene call made by one of them is kept
    // for the end of a later frame.
    m_PendingScene = -1;
    // Checked before unloading, so without a loader the current scenes stay as they are.
    if (!m_SceneLoader) {
        Log::Error("LoadScene: no scene loader is installed; scene '{}' (build index {}) is not loaded",
                   m_BuildScenes[static_cast<size_t>(buildIndex)], buildIndex);
        return false;
    }
    UnloadScenes(false);
    Scene& scene = CreateScene("");
    scene.m_BuildIndex = buildIndex;
    scene.m_Path = m_BuildScenes[static_cast<size_t>(buildIndex)];
    // Activation deferred during the load is carried out at the end of the batch, after the loader
    // has returned.
    BeginActivationBatch();
    const bool ok = m_SceneLoader(scene, scene.m_Path);
    EndActivationBatch();
    if (scene.m_Name.empty())
        scene.m_Name = scene.m_Path;
    m_OnSceneLoaded.Invoke(scene);
    return ok;
}

void World::Post(std::function<void()> fn, int frames) {
    // Posting in frame 10 with 2 frames is due in frame 12; negative counts act as 0.
    m_Posted.push_back({std::move(fn), Time::FrameCount() + std::max(frames, 0)});
}

void World::RunPosted() {
    if (m_Posted.empty())
        return;
    // Due functions are moved out before any is called, so one that posts again does not disturb
    // the loop, and its new entry waits for the next RunPosted even with 0 frames.
    std::vector<Posted> due;
    int now = Time::FrameCount();
    for (auto it = m_Posted.begin(); it != m_Posted.end();) {
        if (it->dueFrame <= now) {
            due.push_back(std::move(*it));
            it = m_Posted.erase(it);
        } else {
            ++it;
        }
    }
    for (Posted& p : due)
        p.fn();
}

void World::RunFixedSteps() {
    const float fixed = Time::FixedDeltaTime();
    m_FixedAccumulator += Time::DeltaTime();
    constexpr int MAX_STEPS = 8;
    int steps = 0;
    // The small tolerance lets a step run when rounding leaves the sum just short of a full step.
    while (m_FixedAccumulator + 1e-6f >= fixed && steps < MAX_STEPS) {
        Time::SetInFixedStep(true);
        m_FixedUpdateList.Walk(m_NextSerial, [](Behaviour* b) { b->FixedUpdate(); });
        for (System* system : Scheduled(FramePhase::FixedStep))
            system->FixedStep(fixed);
        Time::SetInFixedStep(false);
        m_FixedAccumulator -= fixed;
        ++steps;
    }
    // Drops the backlog after a stall: 1/3 s at a step of 1/60 is 20 steps, of which 8 run, and
    // the remaining 0.2 s is cut to one step.
    if (steps == MAX_STEPS)
        m_FixedAccumulator = std::min(m_FixedAccumulator, fixed);
    if (m_FixedAccumulator < 0)
        m_FixedAccumulator = 0;
}

void World::RunFrame(float realDelta) {
    Time::BeginFrame(realDelta);
    const float dt = Time::DeltaTime();
    for (System* system : Scheduled(FramePhase::BeginFrame))
        system->BeginFrame();

    // Runs before the Start walk, so a behaviour started in this frame gets its first FixedUpdate
    // in a later one.
    RunFixedSteps();

    // Behaviours made from here on wait for the next frame.
    const uint64_t made = m_NextSerial;
    m_StartList.Walk(made, [](Behaviour* b) {
        // Relist reads m_Started, so the flag is set first. That moves the behaviour into the
        // update list before the Update walk, and its first Update can follow Start in the same
        // frame.
        b->m_Started = true;
        b->Relist();
        b->Start();
    });
    for (System* system : Scheduled(FramePhase::AfterStart))
        system->AfterStart();
    m_UpdateList.Walk(made, [](Behaviour* b) { b->Update(); });
    for (System* system : Scheduled(FramePhase::Update))
        system->Update(dt);

    // The limit is read afresh, so a behaviour made during Start or Update may have its tasks
    // resumed in this frame; being live is enough, started or not.
    m_TaskList.Walk(m_NextSerial, [](Behaviour* b) { b->ResumeTasks(); });
    RunPosted();

    m_LateUpdateList.Walk(m_NextSerial, [](Behaviour* b) { b->LateUpdate(); });
    for (System* system : Scheduled(FramePhase::LateUpdate))
        system->LateUpdate(dt);

    ProcessDestroyQueue();
    CompactLists();
    for (System* system : Scheduled(FramePhase::EndOfFrame))
        system->EndOfFrame();
    // Loading comes last, when no list is being walked and the systems have finished the frame.
    if (m_PendingScene >= 0)
        LoadSceneNow(m_PendingScene);
}

} // namespace Engine
