/*
 * Moves the cover's progress over time: StartFade records start, target and duration and puts the
 * state machine into Fading. Update then runs FadingState through that machine, which interpolates
 * until the duration is used up and returns None to end the fade.
 */
#include "Games/Fades/FadeManager.h"

#include "engine/core/Time.h"
#include "engine/math/Math.h"

#include <cmath>

namespace Games::Fades {

ENGINE_REGISTER_COMPONENT(FadeManager) {
    fields.Base<SingletonBehaviour<FadeManager>>();
}

void FadeManager::Start() {
    EnsureStateManager();
}

void FadeManager::EnsureStateManager() {
    if (m_StateManager)
        return;
    Libraries::States::StateManager<int>::StateMap states;
    states.emplace(static_cast<int>(State::Fading), [this] { return FadingState(); });
    m_StateManager = std::make_unique<Libraries::States::StateManager<int>>(std::move(states));
    m_StateManager->SetImmediateExecution(true);
}

void FadeManager::Update() {
    m_StateManager->Update();
}

bool FadeManager::IsFading() const {
    return m_StateManager && m_StateManager->CurrState() == static_cast<int>(State::Fading);
}

void FadeManager::StartFade(float targetProgress) {
    EnsureStateManager();
    const float progress = m_Progress;
    m_Elapsed = 0.0f;
    m_startProgress = progress;
    m_targetProgress = targetProgress;
    // Scaled by the distance, so the speed is constant: from 0.4 to 1.0 takes 0.6 * 0.25 = 0.15
    // seconds.
    m_Duration = std::fabs(progress - targetProgress) * FULL_FADE_DURATION;
    if (m_Duration <= 0.0f)
        m_Progress = targetProgress;
    m_StateManager->TransState(static_cast<int>(targetProgress != progress ? State::Fading : State::None));
}

int FadeManager::FadingState() {
    // Tested before time is added, so the call after the duration is reached sets the exact
    // target, and a zero duration never gets to the division below.
    if (m_Duration <= m_Elapsed) {
        m_Progress = m_targetProgress;
        return static_cast<int>(State::None);
    }
    m_Elapsed += Engine::Time::DeltaTime();
    m_Progress = Engine::Math::Lerp(m_startProgress, m_targetProgress, m_Elapsed / m_Duration);
    return static_cast<int>(State::Fading);
}

} // namespace Games::Fades
