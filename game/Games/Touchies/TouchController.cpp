/*
 * Turns the phase of the first touch into a gesture record, one step per Update. TouchStart clears
 * the record and sets the origin, Touching refreshes time, drag and provisional type, and TouchUp
 * settles the final type. The result of a release stays readable until the next Update, which
 * clears it before looking at the touch again.
 */
#include "Games/Touchies/TouchController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include <cmath>

namespace Games::Touchies {

namespace {
constexpr float RAD_TO_DEG = 57.29578f;

// Null without a finger. TouchStart, Touching and TouchUp use the result unchecked, because Update
// calls them only after a phase test that already found a touch.
const Engine::Touch* FirstTouch() {
    return Engine::Input::TouchCount() > 0 ? &Engine::Input::GetTouch(0) : nullptr;
}
} // namespace

ENGINE_REGISTER_COMPONENT(TouchController) {
    fields.Base<SingletonBehaviour<TouchController>>();
    fields.Add("m_TouchParam", &TouchController::m_TouchParam);
}

const TouchParam& TouchController::Param() const {
    if (m_TouchParam)
        return *m_TouchParam;
    static const TouchParam defaults;
    // Param runs on every held frame, so the flag limits the error to one line; it is mutable
    // because this method is const.
    if (!m_IsReportedMissingParam) {
        m_IsReportedMissingParam = true;
        Engine::Log::Error("TouchController on '{}': m_TouchParam is not set; using the default thresholds",
                           GetSceneObject()->Name());
    }
    return defaults;
}

bool TouchController::IsTouch() const {
    return Engine::Input::TouchCount() > 0;
}

bool TouchController::IsTouchDown() const {
    const Engine::Touch* t = FirstTouch();
    return t && t->phase == Engine::TouchPhase::Began;
}

bool TouchController::IsTouching() const {
    const Engine::Touch* t = FirstTouch();
    return t && (t->phase == Engine::TouchPhase::Moved || t->phase == Engine::TouchPhase::Stationary);
}

bool TouchController::IsTouchUp() const {
    const Engine::Touch* t = FirstTouch();
    return t && (t->phase == Engine::TouchPhase::Ended || t->phase == Engine::TouchPhase::Canceled);
}

// Time and type are not restarted, and the stored drag stays as it was until the next Touching.
// Re-based at (180, 100), a finger moving on to (190, 100) gives a drag of (10, 0).
void TouchController::UpdateTouchStartPosition() {
    if (const Engine::Touch* t = FirstTouch())
        m_TouchStartPosition = t->position;
}

void TouchController::Update() {
    // Must come before the phase checks: it drops the finished gesture one frame after release,
    // once other components have had a chance to read it.
    if (m_IsResetParam)
        ResetParam();
    if (IsTouchDown())
        TouchStart();
    else if (IsTouching())
        Touching();
    else if (IsTouchUp())
        TouchUp();
}

void TouchController::ResetParam() {
    m_TouchTime = 0.0f;
    m_TouchType = TouchType::None;
    m_CurrTouchType = TouchType::None;
    m_SwipeDir = Engine::Vector2(0.0f);
    m_SwipeRange = Engine::Vector2(0.0f);
    m_FlickRange = Engine::Vector2(0.0f);
    m_FlickAngle = 0.0f;
    m_IsResetParam = false;
}

void TouchController::TouchStart() {
    ResetParam();
    const Engine::Vector2 p = FirstTouch()->position;
    m_TouchStartPosition = p;
    m_TouchSwipePosition = p;
    m_TouchEndPosition = p;
    m_CurrTouchType = TouchType::Tap;
}

void TouchController::Touching() {
    m_TouchTime += Engine::Time::DeltaTime();
    m_TouchSwipePosition = FirstTouch()->position;
    m_SwipeRange = Engine::Vector2(std::fabs(m_TouchSwipePosition.x - m_TouchStartPosition.x),
                                   std::fabs(m_TouchSwipePosition.y - m_TouchStartPosition.y));
    const Engine::Vector2 swipeMin = Param().SwipeMinRange();
    // One axis reaching its minimum is enough for a swipe. With the default 50 by 50, (49, 49) is
    // still a tap and (50, 0) is a swipe. The type is worked out afresh each frame, so a drag that
    // returns to its origin becomes a tap again.
    m_CurrTouchType =
        m_SwipeRange.x < swipeMin.x && m_SwipeRange.y < swipeMin.y ? TouchType::Tap : TouchType::Swipe;
    m_SwipeDir = m_TouchSwipePosition - m_TouchStartPosition;
}

void TouchController::TouchUp() {
    // The held type stands unless the flick test below replaces it.
    m_TouchType = m_CurrTouchType;
    m_IsResetParam = true;
    m_TouchEndPosition = FirstTouch()->position;
    const TouchParam& param = Param();
    if (m_TouchTime > param.FlickMaxTime())
        return;
    const Engine::Vector2 d = m_TouchEndPosition - m_TouchStartPosition;
    m_FlickRange = Engine::Vector2(std::fabs(d.x), std::fabs(d.y));
    const Engine::Vector2 flickMin = param.FlickMinRange();
    // A flick also needs just one axis: with the defaults, (30, 0) released within 0.3 seconds
    // counts, while (29, 29) does not and its range is cleared.
    if (m_FlickRange.x < flickMin.x && m_FlickRange.y < flickMin.y) {
        m_FlickRange = Engine::Vector2(0.0f);
        return;
    }
    m_TouchType = TouchType::Flick;
    // Passing x before y measures from screen-up, clockwise: (0, 30) gives 0 and (30, 0) gives 90.
    // A drag to the left, (-30, 0), gives -90, which becomes 270 below.
    m_FlickAngle = std::atan2(d.x, d.y) * RAD_TO_DEG;
    if (m_FlickAngle < 0.0f)
        m_FlickAngle += 360.0f;
}

} // namespace Games::Touchies
