#pragma once
// Watches the running stage for clears, once per frame: how many stage clears this run has
// seen, the game time of the first, and whether the result screen has run through after it
// (faded in and out again). A stage reloaded after a clear starts unclear again.
#include "engine/core/Ref.h"

#include <optional>

namespace Games::Scenes::MainGame {
class MainGameStateManager;
namespace UIs {
class ResultUI;
}
} // namespace Games::Scenes::MainGame

namespace Bots {

class ClearWatcher {
public:
    // A result screen that never runs (or never ends) is waited for this long after the clear.
    static constexpr double RESULT_WAIT_SECONDS = 60.0;

    void Update();

    int ClearCount() const { return m_ClearCount; }
    std::optional<double> FirstClearSeconds() const { return m_FirstClearSeconds; }
    // Since the first clear the result screen has faded in and out, or the stage has none, or
    // it was waited for in vain.
    bool IsResultShown() const { return m_IsResultShown; }

private:
    void Find();
    void WatchResult(double now);

    Engine::Ref<Games::Scenes::MainGame::MainGameStateManager> m_Flow;
    Engine::Ref<Games::Scenes::MainGame::UIs::ResultUI> m_Result;
    int m_FramesToFind = 0;
    bool m_WasClear = false;
    int m_ClearCount = 0;
    std::optional<double> m_FirstClearSeconds;
    bool m_IsWaitingResult = false;
    bool m_IsResultRunning = false;
    bool m_IsResultShown = false;
};

} // namespace Bots
