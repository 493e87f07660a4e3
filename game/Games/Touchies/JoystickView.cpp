/*
 * Draws the stick from the touch controller's drag and the raw position of the first finger. Awake
 * anchors and hides the two images; LateUpdate then decides each frame whether they show and
 * passes origin and drag to Place, which converts screen pixels to canvas units. FullSpeedLength
 * supplies both the ring's radius and the limit of the knob's travel, so the two agree.
 */
#include "Games/Touchies/JoystickView.h"

#include "Games/Touchies/TouchController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <glm/geometric.hpp>

namespace Games::Touchies {

ENGINE_REGISTER_COMPONENT(JoystickView) {
    fields.Add("m_PlayerParam", &JoystickView::m_PlayerParam);
    fields.Add("m_Ring", &JoystickView::m_Ring);
    fields.Add("m_Knob", &JoystickView::m_Knob);
}

float JoystickView::FullSpeedLength() const {
    // Built once and used while no asset is set, so the length falls back to the class's own
    // default.
    static const Scenes::MainGame::Players::PlayerParam defaults;
    return (m_PlayerParam ? *m_PlayerParam : defaults).InputRangeMax();
}

void JoystickView::Awake() {
    const std::string& owner = GetSceneObject()->Name();
    if (!m_Ring || !m_Knob) {
        // Marks the fault as logged so that LateUpdate, which makes the same check each frame,
        // does not log it again.
        m_IsReported = true;
        Engine::Log::Error("JoystickView on '{}': {} is not set; the joystick is not shown", owner,
                           m_Ring ? "m_Knob" : "m_Ring");
    }
    // Placed from the canvas's bottom-left corner, which is the screen's; hidden until a touch.
    for (Engine::UI::Image* image : {m_Ring.Get(), m_Knob.Get()})
        if (Engine::UI::RectTransform* rect = image ? image->GetRectTransform() : nullptr) {
            rect->SetAnchorMin(Engine::Vector2(0.0f));
            rect->SetAnchorMax(Engine::Vector2(0.0f));
            rect->SetPivot(Engine::Vector2(0.5f));
            // Matches the initial m_IsShown of false; SetShown acts only on a change, so the
            // images and the flag must start out equal.
            rect->GetSceneObject()->SetActive(false);
        }
    if (!m_PlayerParam)
        Engine::Log::Error("JoystickView on '{}': m_PlayerParam is not set; the ring assumes a full-speed "
                           "drag of {} pixels",
                           owner, FullSpeedLength());
}

void JoystickView::LateUpdate() {
    // Checked every frame because SetShown and Place use both references without testing them.
    if (!m_Ring || !m_Knob) {
        if (!m_IsReported) {
            m_IsReported = true;
            Engine::Log::Error("JoystickView on '{}': its ring or knob is gone; the joystick is not shown",
                               GetSceneObject()->Name());
        }
        return;
    }
    const TouchController* touch = TouchController::Instance();
    // The count test also guards GetTouch(0) below. A finger in its Ended or Canceled phase still
    // counts as a touch but is not held, so the stick hides on the release frame.
    const bool held =
        touch && Engine::Input::TouchCount() > 0 && (touch->IsTouchDown() || touch->IsTouching());
    SetShown(held);
    if (!held)
        return;
    // The controller keeps the drag from where the touch began (or was last re-based), so that
    // point is the finger less the drag: the ring stays where the mover measures from.
    const Engine::Vector2 finger = Engine::Input::GetTouch(0).position;
    const Engine::Vector2 drag = touch->GetSwipeDirection();
    // With the finger at (500, 300) and a drag of (40, -10), the ring is centred on (460, 310).
    Place(finger - drag, drag);
}

void JoystickView::SetShown(bool shown) {
    if (shown == m_IsShown)
        return;
    m_IsShown = shown;
    m_Ring->GetSceneObject()->SetActive(shown);
    m_Knob->GetSceneObject()->SetActive(shown);
}

void JoystickView::Place(Engine::Vector2 origin, Engine::Vector2 drag) {
    const float range = FullSpeedLength();
    const float length = glm::length(drag);
    // Scales an overlong drag back to the ring's edge and keeps its direction: with range 100, a
    // drag of (300, 400) has length 500 and becomes (60, 80). The range test keeps a zero range
    // from pinning the knob to the centre.
    const Engine::Vector2 knob = range > 0.0f && length > range ? drag * (range / length) : drag;

    Engine::UI::RectTransform* ring = m_Ring->GetRectTransform();
    Engine::UI::RectTransform* knobRect = m_Knob->GetRectTransform();
    if (!ring || !knobRect)
        return;
    // Canvas units are screen pixels over the scale factor; the ring is sized in pixels.
    const Engine::UI::Canvas* canvas = m_Ring->GetCanvas();
    // With range 100 and scale 2 the ring is 100 units wide, which is 200 pixels, and an origin of
    // (400, 200) becomes (200, 100).
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    if (range > 0.0f)
        ring->SetSizeDelta(Engine::Vector2(2.0f * range / scale));
    ring->SetAnchoredPosition(origin / scale);
    knobRect->SetAnchoredPosition((origin + knob) / scale);
}

} // namespace Games::Touchies
