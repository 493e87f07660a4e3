#pragma once
// How far the screen is covered by the fade overlay: 0 shows the scene, 1 covers it. StartFade
// moves the cover linearly to a target, a whole cover or uncover taking FULL_FADE_DURATION seconds
// of scaled time (a time scale of 0 holds a fade where it is).
#include "Libraries/Singletons/SingletonBehaviour.h"
#include "Libraries/States/StateManager.h"

#include <memory>

namespace Games::Fades {

class FadeManager : public Libraries::Singletons::SingletonBehaviour<FadeManager> {
    ENGINE_COMPONENT(FadeManager)
public:
    enum class State : int { None = 0, Fading = 1 };

    static constexpr float FULL_FADE_DURATION = 0.25f;

    float Progress() const { return m_Progress; }
    bool IsFading() const;
    // From the current progress to targetProgress. A fade started while one runs goes on from
    // where the cover is; a target equal to the progress stops a running fade there.
    void StartFade(float targetProgress);

protected:
    void Start() override;
    void Update() override;

private:
    // Built at the first frame, or at the first StartFade if that comes earlier.
    void EnsureStateManager();
    int FadingState();

    std::unique_ptr<Libraries::States::StateManager<int>> m_StateManager;
    float m_Progress = 1.0f;
    float m_startProgress = 0.0f;
    float m_targetProgress = 0.0f;
    float m_Duration = 0.0f;
    float m_Elapsed = 0.0f;
};

} // namespace Games::Fades
