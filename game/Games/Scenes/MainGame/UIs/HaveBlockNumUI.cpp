/*
 * Compares a held amount with a capacity, draws the result as text and colour, and animates a
 * marker when the next block would not fit. UpdateText does the comparing and starts the animation
 * through StartFullAnim; Update then advances it each frame and disables the component at the end.
 * The enabled flag is therefore also the animation's running state, which IsFullAnimPlaying reads.
 */
#include "Games/Scenes/MainGame/UIs/HaveBlockNumUI.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <fmt/format.h>

namespace Games::Scenes::MainGame::UIs {

ENGINE_REGISTER_COMPONENT(HaveBlockNumUI) {
    fields.Add("m_BlockParam", &HaveBlockNumUI::m_BlockParam);
    fields.Add("m_BackBasketParam", &HaveBlockNumUI::m_BackBasketParam);
    fields.Add("m_Text", &HaveBlockNumUI::m_Text);
    fields.Add("m_FullImage", &HaveBlockNumUI::m_FullImage);
    fields.Add("m_FullPositionYCurve", &HaveBlockNumUI::m_FullPositionYCurve);
    fields.Add("m_FullAlphaCurve", &HaveBlockNumUI::m_FullAlphaCurve);
}

void HaveBlockNumUI::Awake() {
    const std::string& owner = GetSceneObject()->Name();
    if (!m_BlockParam)
        Engine::Log::Error("HaveBlockNumUI on '{}': m_BlockParam is not set; the count is not shown", owner);
    if (!m_BackBasketParam)
        Engine::Log::Error("HaveBlockNumUI on '{}': m_BackBasketParam is not set; the count is not shown",
                           owner);
    if (!m_Text)
        Engine::Log::Error("HaveBlockNumUI on '{}': m_Text is not set; the count is not shown", owner);
    if (!m_FullImage)
        Engine::Log::Error("HaveBlockNumUI on '{}': m_FullImage is not set; the full marker does not move",
                           owner);
}

void HaveBlockNumUI::Start() {
    SetEnabled(false);
}

void HaveBlockNumUI::UpdateText(int haveBlockNum) {
    if (haveBlockNum == m_PrevBlockNum)
        return;
    // Stored before the asset check, so an amount that arrives while an asset is unset is still
    // remembered and OnValidate can draw it later.
    m_PrevBlockNum = haveBlockNum;
    if (!m_BlockParam || !m_BackBasketParam)
        return;
    const int maxBlockNum = m_BackBasketParam->MaxBlockNum();
    // An exact fit still counts as room: with 28 held, a price of 2 and a capacity of 30 the text
    // stays white, at 29 it turns red.
    const bool canCollect = haveBlockNum + m_BlockParam->Price() <= maxBlockNum;
    if (Engine::UI::Text* text = m_Text.Get()) {
        text->SetText(ToReadableSize(haveBlockNum) + "/" + ToReadableSize(maxBlockNum));
        text->SetColor(canCollect ? NORMAL_COLOR : FULL_COLOR);
    }
    // A running animation plays on to its end when there is room again.
    if (!canCollect)
        StartFullAnim();
}

void HaveBlockNumUI::OnValidate() {
    if (m_PrevBlockNum < 0)
        return;
    const int shown = m_PrevBlockNum;
    // Without this reset UpdateText would return early on the unchanged amount.
    m_PrevBlockNum = -1;
    UpdateText(shown);
}

void HaveBlockNumUI::StartFullAnim() {
    SetEnabled(true);
    // A call during a running animation starts it over from the beginning.
    m_ElapsedTime = 0.0f;
    m_Duration = FULL_ANIM_DURATION;
}

std::string HaveBlockNumUI::ToReadableSize(int size) {
    if (size < 1000)
        return std::to_string(size);
    // 1999 reads "2.0K", because the one decimal is rounded.
    return fmt::format("{:.1f}K", static_cast<float>(size) / 1000.0f);
}

void HaveBlockNumUI::Update() {
    m_ElapsedTime += Engine::Time::DeltaTime();
    const float t = Engine::Math::Clamp01(m_ElapsedTime / m_Duration);
    if (Engine::UI::Image* image = m_FullImage.Get()) {
        image->SetAlpha(m_FullAlphaCurve.Evaluate(t));
        Engine::Transform* transform = image->GetTransform();
        Engine::Vector3 position = transform->LocalPosition();
        position.y = m_FullPositionYCurve.Evaluate(t);
        transform->SetLocalPosition(position);
    }
    // The curves were already sampled at exactly 1 above, so the marker rests at their end values.
    if (t >= 1.0f)
        SetEnabled(false);
}

} // namespace Games::Scenes::MainGame::UIs
