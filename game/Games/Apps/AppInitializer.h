#pragma once
// The once-per-run work before any scene starts: the save file, then the object table, then (in a
// run that shows the debug menu) the debug menu. The first scene controller calls Init once and
// Update every frame until IsInitialized.
#include "Libraries/Singletons/Singleton.h"
#include "Libraries/States/StateManager.h"

#include <memory>

namespace Games::Apps {

class AppInitializer : public Libraries::Singletons::Singleton<AppInitializer> {
    friend class Libraries::Singletons::Singleton<AppInitializer>;

public:
    enum class State : int { None = 0, SaveDataLoad = 1, ObjectTableLoad = 2, DebugEnable = 3 };

    static constexpr const char* OBJECT_TABLE_PATH = "DataTable/ObjectTable";

    // Does nothing once initialisation has finished.
    void Init();
    // Drives the machine while not initialised; nothing before Init or after it has finished.
    void Update();
    // Never set back to false.
    bool IsInitialized() const { return m_IsInitialized; }
    // Whether initialisation ends by creating the debug menu and waiting for it: when the build's
    // debug switch is on, or the app turned it on (Debug builds, --debug-menu) before the first
    // scene starts.
    bool IsCreateDebugMenu() const;
    void SetCreateDebugMenu(bool isCreate) { m_IsCreateDebugMenu = isCreate; }

private:
    AppInitializer() = default;

    void TransState(State toState);
    int SaveDataLoadState();
    int TimeTableLoadState();
    int DebugEnableState();

    std::unique_ptr<Libraries::States::StateManager<int>> m_StateManager;
    bool m_IsInitialized = false;
    // The table's load is asked for once, as soon as the table component can be found.
    bool m_IsTableLoadRequested = false;
    bool m_IsMissingSaveDataManagerReported = false;
    bool m_IsMissingObjectTableReported = false;
    bool m_IsCreateDebugMenu = false;
};

} // namespace Games::Apps
