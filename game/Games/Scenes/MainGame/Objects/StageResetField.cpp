/*
 * Runs a two-step state machine, fed by trigger events, that turns standing time into a stage
 * reset. Entering stores the resetter and zeroes the clock; while one is stored, the stay step
 * adds frame time and writes the fill to the gauge material. A full gauge moves on to the reset
 * step, which waits out the fade before erasing, saving and reloading. The growth animation and
 * the label run beside the machine in each update and don't influence it.
 */
#include "Games/Scenes/MainGame/Objects/StageResetField.h"

#include "Games/Audios/AudioManager.h"
#include "Games/Effects/EffectManager.h"
#include "Games/Fades/FadeManager.h"
#include "Games/Saves/SaveDataManager.h"
#include "Games/Scenes/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace Games::Scenes::MainGame::Objects {

ENGINE_REGISTER_COMPONENT(StageResetField) {
    fields.Add("m_ExeStayTime", &StageResetField::m_ExeStayTime);
    fields.Add("m_GaugeSpriteRenderer", &StageResetField::m_GaugeSpriteRenderer);
    fields.Add("m_Text", &StageResetField::m_Text);
}

void StageResetField::Start() {
    Init();
}

void StageResetField::Init() {
    if (!m_GaugeSpriteRenderer) {
        Engine::Log::Error(
            "StageResetField on '{}': m_GaugeSpriteRenderer is not set; the field shows no gauge",
            GetSceneObject()->Name());
    } else if (!m_GaugeSpriteRenderer->SharedMaterial()) {
        Engine::Log::Error("StageResetField on '{}': the gauge has no material; a plain one is used",
                           GetSceneObject()->Name());
        // SetGauge and GaugeFill go through the shared material, so without one the fill could be
        // neither written nor read back.
        m_GaugeSpriteRenderer->SetSharedMaterial(Engine::Material::Create(m_GaugeSpriteRenderer->GetColor()));
    }
    if (m_ExeStayTime <= 0.0f)
        Engine::Log::Error("StageResetField on '{}': m_ExeStayTime is {}; the stage resets on the first step",
                           GetSceneObject()->Name(), m_ExeStayTime);
    // Kept before the first UpdateLabel overwrites the text, because the countdown's title and the
    // restored label both come from it.
    if (const Engine::TextMesh* text = m_Text.Get())
        m_Warning = text->Text();
    SetGauge(0.0f);
    m_StateManager.AddState(static_cast<int>(State::Stay), [this] { return StayState(); });
    m_StateManager.AddState(static_cast<int>(State::StageReset), [this] { return StageResetState(); });
    m_StateManager.TransState(static_cast<int>(State::Stay));
}

// The label comes last so that it counts with the time the state step has just added.
void StageResetField::Update() {
    UpdateAppear();
    m_StateManager.Update();
    UpdateLabel();
}

void StageResetField::UpdateLabel() {
    Engine::TextMesh* text = m_Text.Get();
    if (!text)
        return;
    const std::optional<float> remaining = RemainingTime();
    // The first line of the warning names the spot; the count replaces the rest.
    const std::string title = m_Warning.substr(0, m_Warning.find('\n'));
    // Rounded up, so 3.2 seconds left reads 4, and 0 can't show while time remains. A warning
    // without a line break is used whole as the title.
    const std::string shown =
        remaining ? fmt::format("{}\n<size=64>{}</size>", title, static_cast<int>(std::ceil(*remaining)))
                  : m_Warning;
    // The rounded count changes about once a second, so most frames leave the text alone.
    if (text->Text() != shown)
        text->SetText(shown);
}

void StageResetField::Hide() {
    // Ends a growth still in progress, so IsAppearing turns false and UpdateAppear no longer
    // touches the scale.
    m_AppearElapsed = APPEAR_DURATION;
    GetTransform()->SetLocalScale(Engine::Vector3(1.0f));
    GetSceneObject()->SetActive(false);
}

// Does nothing on a spot already shown, so a repeated call neither restarts the growth nor replays
// the effect.
void StageResetField::Appear(bool grow) {
    if (IsShown())
        return;
    GetSceneObject()->SetActive(true);
    m_AppearElapsed = grow ? 0.0f : APPEAR_DURATION;
    // Applied at once, so the spot doesn't stand at full size until the next update.
    ApplyAppearScale();
    if (!grow)
        return;
    if (Effects::EffectManager* effects = Effects::EffectManager::Instance())
        effects->PlayEffect(Effects::EffectParam::EffectType::ObjectAppearance, GetTransform()->Position(),
                            nullptr, 0.0f);
}

bool StageResetField::IsShown() const {
    return GetSceneObject()->ActiveInHierarchy();
}

void StageResetField::UpdateAppear() {
    if (!IsAppearing())
        return;
    // Capped at the duration, so the last step still applies the scale for t = 1 before
    // IsAppearing turns false.
    m_AppearElapsed = std::min(m_AppearElapsed + Engine::Time::DeltaTime(), APPEAR_DURATION);
    ApplyAppearScale();
}

void StageResetField::ApplyAppearScale() {
    // Out past full size and back, like a building popping up; exactly 1 at the end.
    const float t = Engine::Math::Clamp01(m_AppearElapsed / APPEAR_DURATION);
    const float overshoot = 1.7f;
    const float u = t - 1.0f;
    // At t = 0, u is -1 and the size is 1 - 2.7 + 1.7 = 0; at t = 0.5 it is 1 - 0.3375 + 0.425 =
    // 1.0875. The floor of 0.001 keeps the scale from being zero at the start.
    const float size = 1.0f + (overshoot + 1.0f) * u * u * u + overshoot * u * u;
    GetTransform()->SetLocalScale(Engine::Vector3(std::max(size, 0.001f)));
}

std::optional<float> StageResetField::RemainingTime() const {
    if (!IsStaying() || CurrentState() != State::Stay)
        return std::nullopt;
    return std::max(m_ExeStayTime - m_ElapsedTime, 0.0f);
}

void StageResetField::SetGauge(float fill) {
    if (!m_GaugeSpriteRenderer)
        return;
    // Shared on purpose: every renderer of this material shows the same fill.
    if (const auto& material = m_GaugeSpriteRenderer->SharedMaterial())
        material->SetFloat(MATERIAL_FILL_AMOUNT, fill);
}

float StageResetField::GaugeFill() const {
    if (!m_GaugeSpriteRenderer || !m_GaugeSpriteRenderer->SharedMaterial())
        return 0.0f;
    return m_GaugeSpriteRenderer->SharedMaterial()->GetFloat(MATERIAL_FILL_AMOUNT);
}

// With a stay time of 5, 2 seconds give a fill of 0.4. With nobody on the field the clock simply
// stands still; the next entry zeroes it.
int StageResetField::StayState() {
    if (IsStaying()) {
        m_ElapsedTime += Engine::Time::DeltaTime();
        // A stay time of 0 or less counts as full at once rather than dividing by it.
        const float fill = m_ExeStayTime > 0.0f ? m_ElapsedTime / m_ExeStayTime : 1.0f;
        SetGauge(fill);
        if (fill >= 1.0f)
            return static_cast<int>(State::StageReset);
    }
    return static_cast<int>(State::Stay);
}

// The resetter isn't consulted here, so stepping off once the gauge is full no longer cancels.
int StageResetField::StageResetState() {
    Fades::FadeManager* fade = Fades::FadeManager::Instance();
    // Sound and fade start only on the step's first run; later runs just poll the fade.
    if (m_StateManager.IsChangedState()) {
        if (Audios::AudioManager* audio = Audios::AudioManager::Instance())
            audio->PlaySE(Audios::SEParam::SEType::StageReset);
        if (fade)
            fade->StartFade(1.0f);
        else
            Engine::Log::Error(
                "StageResetField on '{}': there is no FadeManager; the stage resets without a fade",
                GetSceneObject()->Name());
    }
    if (fade && fade->IsFading())
        return static_cast<int>(State::StageReset);
    ResetStage();
    // Leaving for None keeps ResetStage from running again on the next update.
    return static_cast<int>(State::None);
}

void StageResetField::ResetStage() {
    const std::string& owner = GetSceneObject()->Name();
    if (Saves::SaveDataManager* saves = Saves::SaveDataManager::Instance()) {
        saves->ResetSaveData(false);
        // Written after the erase and before the reload, so the file holds the cleared progress by
        // the time the scene is loaded again.
        saves->SaveCurrentProgressAtOnce();
    } else {
        Engine::Log::Error("StageResetField on '{}': there is no SaveDataManager; the progress is kept",
                           owner);
    }
    if (Scenes::SceneManager* scenes = Scenes::SceneManager::Instance())
        scenes->Reload();
    else
        Engine::Log::Error("StageResetField on '{}': there is no SceneManager; the scene is not reloaded",
                           owner);
}

void StageResetField::OnTriggerEnter(Engine::Collider& other) {
    auto* resetter = other.GetSceneObject()->GetComponent<Players::IStageResetter>();
    if (!resetter)
        return;
    // A second resetter takes over from the first and restarts the count.
    m_StageResetter.Reset(resetter);
    m_ElapsedTime = 0.0f;
    SetGauge(0.0f);
}

void StageResetField::OnTriggerExit(Engine::Collider& other) {
    auto* resetter = other.GetSceneObject()->GetComponent<Players::IStageResetter>();
    // Only the stored resetter's exit cancels; one that was replaced can leave without disturbing
    // the count.
    if (!resetter || m_StageResetter.Get() != resetter)
        return;
    SetGauge(0.0f);
    m_StageResetter.Reset();
}

} // namespace Games::Scenes::MainGame::Objects
