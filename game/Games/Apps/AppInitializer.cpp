/*
 * Runs start-up as a small state machine in which each state function returns the number of the
 * next state, or its own number to be polled again. Saves come first, then the object table, then
 * optionally the debug menu. The last state to run sets the initialised flag and returns None,
 * after which Update does nothing.
 */
#include "Games/Apps/AppInitializer.h"

#include "Games/Apps/DebugStatus.h"
#include "Games/DataTables/ObjectTable.h"
#include "Games/Debugs/DebugMenuCreator.h"
#include "Games/Saves/SaveDataManager.h"
#include "engine/core/Log.h"

namespace Games::Apps {

using Games::DataTables::ObjectTable;
using Games::Saves::SaveDataManager;

void AppInitializer::Init() {
    if (m_IsInitialized)
        return;
    Libraries::States::StateManager<int>::StateMap states;
    // The callbacks capture this, which is sound because the machine is owned by this object and
    // cannot outlive it.
    states.emplace(static_cast<int>(State::SaveDataLoad), [this] { return SaveDataLoadState(); });
    states.emplace(static_cast<int>(State::ObjectTableLoad), [this] { return TimeTableLoadState(); });
    states.emplace(static_cast<int>(State::DebugEnable), [this] { return DebugEnableState(); });
    m_StateManager = std::make_unique<Libraries::States::StateManager<int>>(std::move(states));
    m_StateManager->SetImmediateExecution(true);
    TransState(State::SaveDataLoad);
}

void AppInitializer::Update() {
    if (m_IsInitialized || !m_StateManager)
        return;
    m_StateManager->Update();
}

void AppInitializer::TransState(State toState) {
    m_StateManager->TransState(static_cast<int>(toState));
}

int AppInitializer::SaveDataLoadState() {
    SaveDataManager* saves = SaveDataManager::Instance();
    if (!saves) {
        // The state is polled repeatedly while the manager is absent, so the flag limits the error
        // to one line.
        if (!m_IsMissingSaveDataManagerReported)
            Engine::Log::Error("AppInitializer: no SaveDataManager in the loaded scenes; waiting for one");
        m_IsMissingSaveDataManagerReported = true;
        return static_cast<int>(State::SaveDataLoad);
    }
    // A record loaded before (a scene started directly) is kept.
    if (!saves->IsLoaded())
        saves->LoadSaveData();
    // Asked again after the load attempt; if the record is still not loaded, the state repeats and
    // the next poll tries again.
    return static_cast<int>(saves->IsLoaded() ? State::ObjectTableLoad : State::SaveDataLoad);
}

int AppInitializer::TimeTableLoadState() {
    ObjectTable* table = ObjectTable::Instance();
    if (!table) {
        if (!m_IsMissingObjectTableReported)
            Engine::Log::Error("AppInitializer: no ObjectTable in the loaded scenes; waiting for one");
        m_IsMissingObjectTableReported = true;
        return static_cast<int>(State::ObjectTableLoad);
    }
    // Init and LoadTable must not restart on later polls of this state, so the flag lets them
    // through once.
    if (!m_IsTableLoadRequested) {
        table->Init();
        table->LoadTable(OBJECT_TABLE_PATH);
        m_IsTableLoadRequested = true;
    }
    // Runs on every poll, including the one that requested the load, before completion is tested.
    table->ManagedUpdate();
    if (!table->IsLoaded())
        return static_cast<int>(State::ObjectTableLoad);
    // The choice is read only at this point, so SetCreateDebugMenu has no effect once the table
    // has finished loading without it.
    if (IsCreateDebugMenu())
        return static_cast<int>(State::DebugEnable);
    m_IsInitialized = true;
    return static_cast<int>(State::None);
}

// IsDebug is a constant false in this build, so the flag set by the app decides.
bool AppInitializer::IsCreateDebugMenu() const {
    return m_IsCreateDebugMenu || DebugStatus::IsDebug();
}

int AppInitializer::DebugEnableState() {
    Games::Debugs::DebugMenuCreator& creator = Games::Debugs::DebugMenuCreator::Instance();
    // Create is called only on the first run of this state; later polls just watch its progress.
    if (m_StateManager->IsChangedState())
        creator.Create();
    // Failure is tested before completion, so a failed creation ends start-up instead of waiting
    // for a menu that may never complete.
    if (creator.IsFailed()) {
        // The game goes on without the menu; the loader names what was missing.
        Engine::Log::Error("AppInitializer: the debug menu could not be created; starting without it");
        m_IsInitialized = true;
        return static_cast<int>(State::None);
    }
    if (!creator.IsCompleted())
        return static_cast<int>(State::DebugEnable);
    m_IsInitialized = true;
    return static_cast<int>(State::None);
}

} // namespace Games::Apps
