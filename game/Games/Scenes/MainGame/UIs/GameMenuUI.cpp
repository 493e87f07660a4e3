/*
 * Treats the pause and settings panels as one state, with at most one open and the clock held
 * while one is. Opening and closing, by button or back key, go through Open, which switches the
 * panels or, while a fade covers the screen, leaves the request for Update to carry out. Awake
 * closes both panels and connects the buttons, Start may queue a first panel, and OnDestroy lets
 * go of the connections and the clock.
 */
#include "Games/Scenes/MainGame/UIs/GameMenuUI.h"

#include "Games/Fades/FadeManager.h"
#include "Games/Saves/SaveDataManager.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace Games::Scenes::MainGame::UIs {

ENGINE_REGISTER_COMPONENT(GameMenuUI) {
    fields.Add("m_GearButton", &GameMenuUI::m_GearButton);
    fields.Add("m_PausePanel", &GameMenuUI::m_PausePanel);
    fields.Add("m_ResumeButton", &GameMenuUI::m_ResumeButton);
    fields.Add("m_PauseSettingsButton", &GameMenuUI::m_PauseSettingsButton);
    fields.Add("m_QuitButton", &GameMenuUI::m_QuitButton);
    fields.Add("m_SettingsPanel", &GameMenuUI::m_SettingsPanel);
    fields.Add("m_SettingsCloseButton", &GameMenuUI::m_SettingsCloseButton);
}

void GameMenuUI::Awake() {
    if (Engine::SceneObject* panel = m_PausePanel.Get())
        panel->SetActive(false);
    if (Engine::SceneObject* panel = m_SettingsPanel.Get())
        panel->SetActive(false);
    Subscribe();
}

void GameMenuUI::Start() {
    // Opens once the fade-in has shown the stage.
    m_PendingPanel = s_PanelAtStart;
}

std::optional<GameMenuUI::Panel> GameMenuUI::PanelNamed(const std::string& name) {
    if (name == "pause")
        return Panel::Pause;
    if (name == "settings")
        return Panel::Settings;
    return std::nullopt;
}

void GameMenuUI::OnDestroy() {
    m_ButtonConnections.clear();
    // Leaving the scene with a panel open must not leave the game's clock stopped.
    if (IsPaused())
        Engine::Time::Release(TIME_HOLD);
}

void GameMenuUI::Subscribe() {
    auto wire = [this](const Engine::Ref<Buttons::ButtonController>& button, void (GameMenuUI::*method)()) {
        // A button that is not set is passed over, and the others are still connected.
        if (Buttons::ButtonController* b = button.Get())
            m_ButtonConnections.push_back(b->OnPointerClickAction().Connect(this, method));
    };
    wire(m_GearButton, &GameMenuUI::OpenSettings);
    wire(m_ResumeButton, &GameMenuUI::Close);
    wire(m_PauseSettingsButton, &GameMenuUI::OpenSettings);
    wire(m_QuitButton, &GameMenuUI::Quit);
    wire(m_SettingsCloseButton, &GameMenuUI::Close);
}

void GameMenuUI::Update() {
    // Comes before the back key, so a press in the same frame closes the panel that has just
    // opened.
    if (m_PendingPanel != Panel::None && !IsScreenCovered())
        Open(m_PendingPanel);
    if (!Engine::Input::BackPressed())
        return;
    // The back key closes an open panel first, then cancels a waiting one, and only otherwise asks
    // for the pause panel. Two presses during a fade therefore queue the panel and drop it again.
    if (IsPaused())
        Close();
    else if (m_PendingPanel != Panel::None)
        m_PendingPanel = Panel::None;
    else
        OpenPause();
}

bool GameMenuUI::IsScreenCovered() {
    const Fades::FadeManager* fade = Fades::FadeManager::Instance();
    // Progress above 0 counts as covered even when no fade is running. Without a fade manager the
    // screen counts as uncovered.
    return fade && (fade->IsFading() || fade->Progress() > 0.0f);
}

void GameMenuUI::Open(Panel panel) {
    // A stopped clock would freeze a running fade, and its overlay would keep every touch from
    // the panel: the panel opens once the screen is uncovered.
    if (m_OpenPanel == Panel::None && panel != Panel::None && IsScreenCovered()) {
        // Only opening from the closed state waits; closing or switching panels goes through
        // during a fade. A later request replaces the one waiting.
        m_PendingPanel = panel;
        return;
    }
    m_PendingPanel = Panel::None;
    // Closing with nothing open ends here, after the line above has dropped any waiting panel, so
    // the clock is not released without a hold.
    if (panel == m_OpenPanel)
        return;
    // Switching between panels calls Hold again under the same name, yet closing calls Release
    // once, so this relies on holds being kept by name and not counted.
    if (panel == Panel::None)
        Engine::Time::Release(TIME_HOLD);
    else
        Engine::Time::Hold(TIME_HOLD);
    m_OpenPanel = panel;
    if (Engine::SceneObject* p = m_PausePanel.Get())
        p->SetActive(panel == Panel::Pause);
    if (Engine::SceneObject* p = m_SettingsPanel.Get())
        p->SetActive(panel == Panel::Settings);
}

void GameMenuUI::Quit() {
    // Saving comes before the request to quit, and is skipped when no save data is loaded.
    if (Saves::SaveDataManager* saves = Saves::SaveDataManager::Instance(); saves && saves->SaveData())
        saves->SaveCurrentProgress();
    if (Engine::Application* app = Engine::Application::Current())
        app->RequestQuit();
    else
        Engine::Log::Warning("GameMenuUI: no application to quit; the progress is saved");
}

} // namespace Games::Scenes::MainGame::UIs
