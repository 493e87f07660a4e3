#pragma once
// The result screen: the clear banner fades in while the clear bursts play, then fades out again;
// the screen then idles at alpha 0. Driven by its owner (Init, StartUI, ManagedUpdate, Release).
#include "Games/Scenes/MainGame/UIs/ResultUIParam.h"
#include "Libraries/States/StateManager.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace Games::Buttons {
class ButtonController;
}

namespace Games::Scenes::MainGame::UIs {

class ResultUI : public Engine::Component {
    ENGINE_COMPONENT(ResultUI)
public:
    enum class State : int { None = 0, FadeIn = 1, FadeOut = 2, WaitButtonClickState = 3 };

    // Stops and empties the bursts and hides the screen and its next button.
    void Init();
    // Shows the screen and starts the fade-in; the alpha stays as it is until the next update.
    void StartUI();
    void ManagedUpdate();
    void Release() {}
    // The line under the banner: how long the town took and how many blocks went into it.
    void SetSummary(float seconds, int blocks);
    static std::string SummaryText(float seconds, int blocks);
    // Picks the banner and the caption: element 0 for a win, 1 for a loss.
    void SetResult(bool isWin);
    bool IsWin() const { return m_IsWin; }
    // Nothing sets it in this flow; StartUI clears it.
    bool IsEnd() const { return m_IsEnd; }
    State CurrState() const { return static_cast<State>(m_StateManager.CurrState()); }

private:
    int FadeInState();
    int FadeOutState();
    // Advances the time spent in the current state; gives the fade's progress, 0 to 1.
    float StepFade();
    void SetSprite(Engine::UI::Image* image, const std::vector<std::string>& sprites, size_t index,
                   const char* field) const;

    std::shared_ptr<ResultUIParam> m_ResultUIParam;
    Engine::Ref<Engine::UI::CanvasGroup> m_CanvasGroup;
    Engine::Ref<Engine::UI::Image> m_Image;
    Engine::Ref<Engine::UI::Text> m_Summary; // optional
    std::vector<std::string> m_ResultSprites;
    Engine::Ref<Buttons::ButtonController> m_Button;
    Engine::Ref<Engine::UI::Image> m_ButtonTextImage;
    std::vector<std::string> m_ButtonTextSprites;
    std::vector<Engine::Ref<Engine::ParticleSystem>> m_ClearParticles;
    Libraries::States::StateManager<int> m_StateManager;
    float m_ElapsedTime = 0.0f;
    bool m_IsWin = false;
    bool m_IsEnd = false;
};

} // namespace Games::Scenes::MainGame::UIs
