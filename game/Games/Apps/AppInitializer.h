#pragma once
// The once-per-run work before any scene starts: the save file, then the object table. The first
// scene controller calls Init once and Update every frame until IsInitialized.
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

private:
    AppInitializer() = default;

    void TransState(State toState);
    int SaveDataLoadState();
    int TimeTableLoadState();

    std::unique_ptr<Libraries::States::StateManager<int>> m_StateManager;
    bool m_IsInitialized = false;
    // The table's load is asked for once, as soon as the table component can be found.
    bool m_IsTableLoadRequested = false;
    bool m_IsMissingSaveDataManagerReported = false;
    bool m_IsMissingObjectTableReported = false;
};

} // namespace Games::Apps
