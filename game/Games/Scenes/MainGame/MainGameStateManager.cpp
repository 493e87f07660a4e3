/*
 * Drives the scene from set-up to cleared stage through a two-state machine, whose handlers return
 * the state to go to next. Init must come first, since it builds the machine that ManagedUpdate
 * steps. After set-up, control arrives along two paths: the per-frame update, and the stage's
 * completion event, which sets the clear flag. The play handler reads that flag to stop the clock
 * and bring on what follows the clear.
 */
#include "Games/Scenes/MainGame/MainGameStateManager.h"

#include "Games/Effects/EffectManager.h"
#include "Games/Fades/FadeManager.h"
#include "Games/Saves/SaveDataManager.h"
#include "Games/Scenes/MainGame/NonPlayers/NonPlayerManager.h"
#include "Games/Scenes/MainGame/Objects/StageObject.h"
#include "Games/Scenes/MainGame/Objects/StageObjectManager.h"
#include "Games/Scenes/MainGame/Objects/StageResetField.h"
#include "Games/Scenes/MainGame/Players/BackBasket.h"
#include "Games/Scenes/MainGame/UIs/GamePlayUI.h"
#include "Games/Scenes/MainGame/UIs/HaveBlockNumUI.h"
#include "Games/Scenes/MainGame/UIs/MainGameUI.h"
#include "Games/Scenes/MainGame/UIs/ResultUI.h"
#include "Libraries/Analytics/EventSender.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Games::Scenes::MainGame {

ENGINE_REGISTER_COMPONENT(MainGameStateManager) {
    fields.Add("m_BackBasket", &MainGameStateManager::m_BackBasket);
    fields.Add("m_MainGameUI", &MainGameStateManager::m_MainGameUI);
    fields.Add("m_StageObjectManager", &MainGameStateManager::m_StageObjectManager);
    fields.Add("m_StageResetField", &MainGameStateManager::m_StageResetField);
}

void MainGameStateManager::Init() {
    // A State value without an entry here has no handler, so a transition to it needs one added
    // first. The lambdas hold a bare this, so the manager must stay at its address while the
    // machine lives.
    m_StateManager = Libraries::States::StateManager<int>(Libraries::States::StateManager<int>::StateMap{
        {static_cast<int>(State::Init), [this] { return InitState(); }},
        {static_cast<int>(State::Play), [this] { return PlayState(); }},
    });
    m_StateManager.SetImmediateExecution(true);
    TransState(State::Init);
}

void MainGameStateManager::ManagedUpdate() {
    m_StateManager.Update();
}

void MainGameStateManager::TransState(State toState) {
    m_StateManager.TransState(static_cast<int>(toState));
}

// Null as soon as one link from the screens to the counter is missing, so the caller needs a
// single check.
UIs::HaveBlockNumUI* MainGameStateManager::Counter() const {
    UIs::MainGameUI* ui = m_MainGameUI.Get();
    UIs::GamePlayUI* play = ui ? ui->GamePlayUI() : nullptr;
    return play ? play->HaveBlockNumUI() : nullptr;
}

void MainGameStateManager::Release() {
    // Cut before the screens are released, so a basket change during or after that no longer
    // reaches the counter.
    m_CounterConnection.Disconnect();
    if (UIs::MainGameUI* ui = m_MainGameUI.Get())
        ui->Release();
}

int MainGameStateManager::InitState() {
    if (m_StateManager.IsChangedState()) {
        if (UIs::MainGameUI* ui = m_MainGameUI.Get())
            ui->Init();
        else
            Engine::Log::Error("MainGameStateManager: m_MainGameUI is not set");
        if (NonPlayers::NonPlayerManager* walkers = NonPlayers::NonPlayerManager::Instance())
            walkers->Init();
        if (Objects::StageObjectManager* stage = m_StageObjectManager.Get()) {
            stage->Init();
            // Connected after the stage's own Init, so a completion raised during that call does
            // not reach the handler.
            m_StageClearConnection =
                stage->OnCompletedAllStageAction().Connect(this, &MainGameStateManager::OnCompletedAllStage);
        } else {
            Engine::Log::Error("MainGameStateManager: m_StageObjectManager is not set");
        }
        PlaceStageResetField();
        Players::BackBasket* basket = m_BackBasket.Get();
        UIs::HaveBlockNumUI* counter = Counter();
        if (basket && counter) {
            // Through a weak handle: a counter that goes first is not called.
            m_CounterConnection = basket->OnChangedHaveBlockNumAction().Connect(
                [target = Engine::Ref<UIs::HaveBlockNumUI>(counter)](int haveBlockNum) {
                    if (UIs::HaveBlockNumUI* alive = target.Get())
                        alive->UpdateText(haveBlockNum);
                });
        } else {
            Engine::Log::Error("MainGameStateManager: the basket or the play screen's counter is not set");
        }
    }
    // Play follows even when a reference was missing above: the error is logged and the scene runs
    // without that part.
    return static_cast<int>(State::Play);
}

int MainGameStateManager::PlayState() {
    if (m_StateManager.IsChangedState()) {
        if (Fades::FadeManager* fade = Fades::FadeManager::Instance())
            fade->StartFade(0);
        m_IsPlaying = true;
        if (UIs::MainGameUI* ui = m_MainGameUI.Get(); ui && ui->GamePlayUI())
            ui->GamePlayUI()->Disp(true);
    }
    // The clock stops with the clear, so the time handed to the result screen stays the final one.
    if (!m_IsClear)
        m_PlayTime += Engine::Time::DeltaTime();
    Objects::StageObjectManager* stage = m_StageObjectManager.Get();
    // With no stage manager there is no presentation to wait for, and the result runs at once.
    // This branch repeats each frame after the clear; the IsShown check keeps Appear from being
    // called again.
    if (m_IsClear && !(stage && stage->IsProcessingCopleteDirector())) {
        if (UIs::MainGameUI* ui = m_MainGameUI.Get(); ui && ui->ResultUI())
            ui->ResultUI()->ManagedUpdate();
        // The reset spot comes with the result, after the last building's presentation.
        if (Objects::StageResetField* reset = m_StageResetField.Get(); reset && !reset->IsShown())
            reset->Appear(true);
    }
    return static_cast<int>(State::Play);
}

void MainGameStateManager::PlaceStageResetField() {
    Objects::StageResetField* reset = m_StageResetField.Get();
    if (!reset)
        return;
    Saves::SaveDataManager* saves = Saves::SaveDataManager::Instance();
    // No save manager or no data counts as never cleared, so the spot is hidden. A count of 0
    // hides it too; from 1 on it is there at the start.
    const Saves::SaveData* data = saves ? saves->SaveData() : nullptr;
    if (data && data->GetClearCount() > 0)
        reset->Appear(false);
    else
        reset->Hide();
}

void MainGameStateManager::SetIsClear(bool isClear) {
    if (m_IsClear == isClear)
        return;
    m_IsClear = isClear;
    if (isClear)
        if (UIs::MainGameUI* ui = m_MainGameUI.Get(); ui && ui->ResultUI()) {
            // The summary is filled in before the result screen starts. The early return above
            // keeps a repeated value from starting it twice.
            ui->ResultUI()->SetSummary(m_PlayTime, PaidBlocks());
            ui->ResultUI()->StartUI();
        }
}

int MainGameStateManager::PaidBlocks() const {
    const Objects::StageObjectManager* stage = m_StageObjectManager.Get();
    const Players::BackBasket* basket = m_BackBasket.Get();
    if (!stage || !basket)
        return 0;
    int paid = 0;
    for (const Engine::Ref<Objects::StageObject>& object : stage->StageObjects())
        if (const Objects::ObjectData* data = object ? object->ObjectData() : nullptr)
            paid += data->PaidBlockNum();
    // Payments are summed in price units and divided once, so remainders of single objects add up:
    // at a price of 10, payments of 25 and 17 make 42 and give 4 blocks, where dividing each first
    // would give 3.
    return paid / basket->Price();
}

void MainGameStateManager::OnCompletedAllStage() {
    // When the last object completes inside a nested cascade the event comes once per level of
    // the cascade: the stage turns clear, and is counted, once per scene.
    if (m_IsClear)
        return;
    // Set before the save data is looked up, so the result still shows when the clear cannot be
    // counted.
    SetIsClear(true);
    Saves::SaveDataManager* saves = Saves::SaveDataManager::Instance();
    if (!saves) {
        Engine::Log::Error("MainGameStateManager: no save data manager; the clear is not counted");
        return;
    }
    if (!saves->IsLoaded())
        saves->LoadSaveData();
    Saves::SaveData* data = saves->SaveData();
    if (!data)
        return;
    // Tested before the count is raised: at 0 the event is sent and the count becomes 1, so the
    // next clear skips it. A failed send only drops the log line; the clear is still counted and
    // saved.
    if (data->GetClearCount() == 0 && Libraries::Analytics::EventSender::Instance().SendLevelClear(0, 0))
        Engine::Log::Info("Send Log.");
    data->AddClearCount();
    saves->SaveCurrentProgressAtOnce();
    Engine::Log::Info("clear count = {}", data->GetClearCount());
}

} // namespace Games::Scenes::MainGame
