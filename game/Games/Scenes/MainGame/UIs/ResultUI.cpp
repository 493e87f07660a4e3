/*
 * Runs a fade-in followed by a fade-out as two states of a state manager. Init builds the state
 * table and hides the screen, so it must come before StartUI, which shows the screen and requests
 * the fade-in. ManagedUpdate then runs the current state's function, whose return value names the
 * state to go on with. Both functions take their progress from StepFade and share its clock,
 * m_ElapsedTime.
 */
#include "Games/Scenes/MainGame/UIs/ResultUI.h"

#include "Games/Audios/AudioManager.h"

#include "Games/Buttons/ButtonController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"

#include <algorithm>
#include <fmt/format.h>

namespace Games::Scenes::MainGame::UIs {

ENGINE_REGISTER_COMPONENT(ResultUI) {
    fields.Add("m_ResultUIParam", &ResultUI::m_ResultUIParam);
    fields.Add("m_CanvasGroup", &ResultUI::m_CanvasGroup);
    fields.Add("m_Image", &ResultUI::m_Image);
    fields.Add("m_Summary", &ResultUI::m_Summary);
    fields.Add("m_ResultSprites", &ResultUI::m_ResultSprites);
    fields.Add("m_Button", &ResultUI::m_Button);
    fields.Add("m_ButtonTextImage", &ResultUI::m_ButtonTextImage);
    fields.Add("m_ButtonTextSprites", &ResultUI::m_ButtonTextSprites);
    fields.Add("m_ClearParticles", &ResultUI::m_ClearParticles);
}

void ResultUI::Init() {
    const std::string& owner = GetSceneObject()->Name();
    if (!m_ResultUIParam)
        Engine::Log::Error("ResultUI on '{}': m_ResultUIParam is not set; each fade takes {} s", owner,
                           ResultUIParam::DEFAULT_FADE_DURATION);
    if (!m_CanvasGroup)
        Engine::Log::Error("ResultUI on '{}': m_CanvasGroup is not set; the screen does not fade", owner);
    for (size_t i = 0; i < m_ClearParticles.size(); ++i)
        if (!m_ClearParticles[i])
            Engine::Log::Error("ResultUI on '{}': m_ClearParticles[{}] is not set; that burst is skipped",
                               owner, i);

    Libraries::States::StateManager<int>::StateMap states;
    // The functions capture this, so the state manager must not be handed to another ResultUI or
    // outlive this one.
    states.emplace(static_cast<int>(State::FadeIn), [this] { return FadeInState(); });
    states.emplace(static_cast<int>(State::FadeOut), [this] { return FadeOutState(); });
    m_StateManager = Libraries::States::StateManager<int>(std::move(states));
    m_StateManager.SetImmediateExecution(true);

    for (const Engine::Ref<Engine::ParticleSystem>& particles : m_ClearParticles)
        if (Engine::ParticleSystem* system = particles.Get())
            system->Stop(true, Engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    GetSceneObject()->SetActive(false);
    if (Buttons::ButtonController* button = m_Button.Get())
        button->GetSceneObject()->SetActive(false);
}

void ResultUI::StartUI() {
    m_IsEnd = false;
    if (Buttons::ButtonController* button = m_Button.Get())
        button->GetSceneObject()->SetActive(false);
    // Init left the object inactive, so it has to be activated again for each showing.
    GetSceneObject()->SetActive(true);
    m_StateManager.TransState(static_cast<int>(State::FadeIn));
}

void ResultUI::ManagedUpdate() {
    m_StateManager.Update();
}

std::string ResultUI::SummaryText(float seconds, int blocks) {
    // Fractions are cut off and negative times become 0. 125.9 gives 125, shown as 2:05; minutes
    // do not roll over into hours, so 3725 reads 62:05.
    const int whole = std::max(0, static_cast<int>(seconds));
    return fmt::format("{}:{:02}  ·  {} blocks", whole / 60, whole % 60, std::max(blocks, 0));
}

void ResultUI::SetSummary(float seconds, int blocks) {
    if (Engine::UI::Text* text = m_Summary.Get())
        text->SetText(SummaryText(seconds, blocks));
}

void ResultUI::SetResult(bool isWin) {
    m_IsWin = isWin;
    // One index serves both lists, so the banners and the captions must be kept in the same order.
    const size_t index = isWin ? 0 : 1;
    SetSprite(m_Image.Get(), m_ResultSprites, index, "m_ResultSprites");
    SetSprite(m_ButtonTextImage.Get(), m_ButtonTextSprites, index, "m_ButtonTextSprites");
}

void ResultUI::SetSprite(Engine::UI::Image* image, const std::vector<std::string>& sprites, size_t index,
                         const char* field) const {
    if (!image)
        return;
    // A list that is too short is logged under its field name and the current sprite stays,
    // whereas an absent image is passed over silently.
    if (index >= sprites.size()) {
        Engine::Log::Error("ResultUI on '{}': {} has no element [{}]; the picture stays",
                           GetSceneObject()->Name(), field, index);
        return;
    }
    image->SetSprite(sprites[index]);
}

int ResultUI::FadeInState() {
    // True only on the state's first run, so the bursts and the sound start once per fade-in and
    // not on every frame.
    if (m_StateManager.IsChangedState()) {
        for (const Engine::Ref<Engine::ParticleSystem>& particles : m_ClearParticles)
            if (Engine::ParticleSystem* system = particles.Get())
                system->Play(true);
        if (Audios::AudioManager* audio = Audios::AudioManager::Instance())
            audio->PlaySE(Audios::SEParam::SEType::Clear);
    }
    const float ratio = StepFade();
    if (Engine::UI::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetAlpha(ratio);
    // Full alpha has already been set in this call, so the banner reaches 1 before the fade-out
    // begins.
    return static_cast<int>(ratio >= 1.0f ? State::FadeOut : State::FadeIn);
}

int ResultUI::FadeOutState() {
    const float ratio = StepFade();
    if (Engine::UI::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetAlpha(1.0f - ratio);
    // None ends the sequence with the alpha at 0; the scene object itself is left active.
    return static_cast<int>(ratio >= 1.0f ? State::None : State::FadeOut);
}

float ResultUI::StepFade() {
    // The first run of a state counts as time zero and ignores the frame's delta, so the fade-in
    // begins at exactly 0 and the fade-out at exactly 1. With a duration of 2 s and 0.5 s elapsed
    // the ratio is 0.25: alpha 0.25 while fading in, 0.75 while fading out.
    if (m_StateManager.IsChangedState())
        m_ElapsedTime = 0.0f;
    else
        m_ElapsedTime += Engine::Time::DeltaTime();
    const float duration =
        m_ResultUIParam ? m_ResultUIParam->FadeDuration() : ResultUIParam::DEFAULT_FADE_DURATION;
    // A duration of zero or less finishes the fade on its first run and avoids the division.
    return duration > 0.0f ? Engine::Math::Clamp01(m_ElapsedTime / duration) : 1.0f;
}

} // namespace Games::Scenes::MainGame::UIs
