#pragma once
// The main game's play flow: at the scene's first frame it initialises the screens, the walkers and
// the stage objects, wires the carried-block counter to the basket and the stage clear to itself,
// fades in and stays in play. The stage clear shows the result once no completion presentation
// runs, sends the level-clear event on the very first clear, and counts and saves every clear.
// The stage's reset spot stays off the stage until the town has been cleared once: it appears with
// the result, and a save that has a clear shows it from the start.
#include "Libraries/States/StateManager.h"
#include "engine/core/Action.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"

namespace Games::Scenes::MainGame {

namespace Players {
class BackBasket;
}
namespace UIs {
class MainGameUI;
class HaveBlockNumUI;
} // namespace UIs
namespace Objects {
class StageObjectManager;
class StageResetField;
} // namespace Objects

class MainGameStateManager : public Engine::Behaviour {
    ENGINE_COMPONENT(MainGameStateManager)
public:
    enum class State : int {
        None = 0,
        AppInit = 1,
        Init = 2,
        Ready = 3,
        Play = 4,
        Finish = 5,
        Result = 6,
        FadeOut = 7
    };

    void Init();
    void ManagedUpdate();
    void Release();

    bool IsPlaying() const { return m_IsPlaying; }
    bool IsClear() const { return m_IsClear; }
    bool IsEnd() const { return m_IsEnd; }
    State CurrState() const { return static_cast<State>(m_StateManager.CurrState()); }

private:
    int InitState();
    int PlayState();
    void TransState(State toState);
    void SetIsClear(bool isClear);
    void OnCompletedAllStage();
    // Before the first clear ever the reset spot is hidden.
    void PlaceStageResetField();
    // Blocks paid into the stage objects so far.
    int PaidBlocks() const;
    UIs::HaveBlockNumUI* Counter() const;

    Engine::Ref<Players::BackBasket> m_BackBasket;
    Engine::Ref<UIs::MainGameUI> m_MainGameUI;
    Engine::Ref<Objects::StageObjectManager> m_StageObjectManager;
    Engine::Ref<Objects::StageResetField> m_StageResetField; // optional
    Libraries::States::StateManager<int> m_StateManager;
    bool m_IsPlaying = false;
    bool m_IsClear = false;
    bool m_IsEnd = false;
    float m_PlayTime = 0.0f; // seconds of play in this scene up to the clear
    // The stage's clear, heard from the first frame of play for as long as this manager lives.
    Engine::Connection m_StageClearConnection;
    // The play screen's counter following the basket, until Release.
    Engine::Connection m_CounterConnection;
};

} // namespace Games::Scenes::MainGame
