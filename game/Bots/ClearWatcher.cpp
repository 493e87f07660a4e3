/*
 * Polls the play flow on each Update and counts every change from not clear to clear. The first
 * such change also starts a wait, during which WatchResult follows the result screen's state until
 * the outcome is settled. Find refreshes the flow and result references together while the flow
 * reference is empty, and nothing is counted until a flow is there.
 */
#include "Bots/ClearWatcher.h"

#include "Games/Scenes/MainGame/MainGameStateManager.h"
#include "Games/Scenes/MainGame/UIs/MainGameUI.h"
#include "Games/Scenes/MainGame/UIs/ResultUI.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace Bots {

namespace {
// Without a play flow the scene is searched again this often, not every frame.
constexpr int FIND_FRAMES = 30;
} // namespace

void ClearWatcher::Find() {
    Engine::World& world = Engine::World::Current();
    m_Flow.Reset(world.FindObjectOfType<Games::Scenes::MainGame::MainGameStateManager>(true));
    Games::Scenes::MainGame::UIs::MainGameUI* ui =
        world.FindObjectOfType<Games::Scenes::MainGame::UIs::MainGameUI>(true);
    m_Result.Reset(ui ? ui->ResultUI() : nullptr);
    // A new stage: whatever it shows, it has not been cleared yet.
    m_WasClear = false;
}

void ClearWatcher::Update() {
    if (!Engine::World::HasCurrent())
        return;
    if (!m_Flow) {
        // The count starts at 0, so the first call searches at once; after a search the next 29
        // calls without a flow return here and the 30th searches again.
        if (--m_FramesToFind > 0)
            return;
        m_FramesToFind = FIND_FRAMES;
        Find();
        if (!m_Flow)
            return;
    }
    const double now = Engine::Time::TimeSinceStart();
    const bool isClear = m_Flow->IsClear();
    // Only the step from unclear to clear counts, so a stage that stays clear for many frames adds
    // one.
    if (isClear && !m_WasClear) {
        ++m_ClearCount;
        if (!m_FirstClearSeconds) {
            m_FirstClearSeconds = now;
            m_IsWaitingResult = true;
        }
    }
    m_WasClear = isClear;
    if (m_IsWaitingResult)
        WatchResult(now);
}

void ClearWatcher::WatchResult(double now) {
    using ResultState = Games::Scenes::MainGame::UIs::ResultUI::State;
    const Games::Scenes::MainGame::UIs::ResultUI* result = m_Result.Get();
    bool done = false;
    if (!result) {
        done = true;
    } else if (result->CurrState() != ResultState::None) {
        // Remembers that the screen has left None, so that the next None means finished rather
        // than not yet begun.
        m_IsResultRunning = true;
    } else if (m_IsResultRunning) {
        done = true;
    } else if (now - *m_FirstClearSeconds > RESULT_WAIT_SECONDS) {
        Engine::Log::Warning("the result screen did not run within {} s of the stage clear",
                             RESULT_WAIT_SECONDS);
        done = true;
    }
    if (done) {
        m_IsWaitingResult = false;
        m_IsResultShown = true;
    }
}

} // namespace Bots
