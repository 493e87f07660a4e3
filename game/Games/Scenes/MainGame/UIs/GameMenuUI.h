#pragma once
// The play screen's menus: a gear button that opens the settings panel, and a small pause panel
// (resume, settings, quit) that the back key (Escape, a gamepad's Start) opens. While either
// panel is open play stands still: the panel holds the game's clock until the last panel
// closes. A panel asked for while the screen fades opens once the fade has uncovered it (a held
// clock would freeze the fade, whose overlay takes every touch). The back key closes an open
// panel. Quitting saves the progress first.
#include "Games/Buttons/ButtonController.h"
#include "engine/core/Action.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

#include <optional>
#include <string>
#include <vector>

namespace Games::Scenes::MainGame::UIs {

class GameMenuUI : public Engine::Behaviour {
    ENGINE_COMPONENT(GameMenuUI)
public:
    enum class Panel : int { None = 0, Pause = 1, Settings = 2 };

    Panel OpenPanel() const { return m_OpenPanel; }
    // A panel asked for while the screen fades, opened once it is uncovered; None otherwise.
    Panel PendingPanel() const { return m_PendingPanel; }
    bool IsPaused() const { return m_OpenPanel != Panel::None; }

    void OpenPause() { Open(Panel::Pause); }
    void OpenSettings() { Open(Panel::Settings); }
    void Close() { Open(Panel::None); }
    // Saves the progress, then asks the application to end.
    void Quit();

    // The name under which an open panel holds the game's clock.
    static constexpr const char* TIME_HOLD = "pause";

    // A panel every menu opens at its first frame (the command line's --open-panel, for looking
    // at the panels); None by default.
    static void SetPanelAtStart(Panel panel) { s_PanelAtStart = panel; }
    static Panel PanelAtStart() { return s_PanelAtStart; }
    // "pause" or "settings"; none for another name.
    static std::optional<Panel> PanelNamed(const std::string& name);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Open(Panel panel);
    // A fade runs, or its overlay covers the screen.
    static bool IsScreenCovered();
    // Hears the five buttons until OnDestroy.
    void Subscribe();

    Engine::Ref<Buttons::ButtonController> m_GearButton;
    Engine::Ref<Engine::SceneObject> m_PausePanel;
    Engine::Ref<Buttons::ButtonController> m_ResumeButton;
    Engine::Ref<Buttons::ButtonController> m_PauseSettingsButton;
    Engine::Ref<Buttons::ButtonController> m_QuitButton;
    Engine::Ref<Engine::SceneObject> m_SettingsPanel;
    Engine::Ref<Buttons::ButtonController> m_SettingsCloseButton;
    std::vector<Engine::Connection> m_ButtonConnections;

    Panel m_OpenPanel = Panel::None;
    // Asked for while the screen was covered; opens once it is not.
    Panel m_PendingPanel = Panel::None;
    static inline Panel s_PanelAtStart = Panel::None;
};

} // namespace Games::Scenes::MainGame::UIs
