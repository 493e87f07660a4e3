#pragma once
// The ready screen: once started it blocks touches and waits for a tap on its start button, then
// fades from alpha 1 to 0. Driven by its owner (Init, StartUI, ManagedUpdate, Release).
#include "Games/Scenes/MainGame/UIs/ReadyUIParam.h"
#include "Libraries/States/StateManager.h"
#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"

#include <memory>

namespace Games::Buttons {
class ButtonController;
}

namespace Games::Scenes::MainGame::UIs {

class ReadyUI : public Engine::Component {
    ENGINE_COMPONENT(ReadyUI)
public:
    enum class State : int { None = 0, FadeIn = 1 };

    void Init();
    // Arms the start button; the screen idles at its current alpha until the tap.
    void StartUI();
    void ManagedUpdate();
    void Release();
    // True once the fade after the tap has finished.
    bool IsEnd() const { return m_IsEnd; }
    State CurrState() const { return static_cast<State>(m_StateManager.CurrState()); }

private:
    void OnClickedStartButton();
    int FadeInState();
    float FadeDuration() const;

    std::shared_ptr<ReadyUIParam> m_ReadyUIParam;
    Engine::Ref<Engine::UI::CanvasGroup> m_CanvasGroup;
    Engine::Ref<Buttons::ButtonController> m_StartButton;
    // The start button's click, from StartUI to the first click or Release.
    Engine::Connection m_StartClickConnection;
    Libraries::States::StateManager<int> m_StateManager;
    float m_ElapsedTime = 0.0f;
    bool m_IsEnd = false;
};

} // namespace Games::Scenes::MainGame::UIs
