#pragma once
// Reads the first finger on the screen once per frame into a gesture record: whether a touch is
// down, how long it has lasted, the drag from where it began, and at release whether it was a
// tap, a swipe or a flick and which way it was flicked (degrees clockwise from screen-up). Other
// fingers are ignored; touches on interface controls count like any other.
#include "Games/Touchies/TouchParam.h"
#include "Libraries/Singletons/SingletonBehaviour.h"
#include "engine/math/Math.h"

#include <memory>

namespace Games::Touchies {

class TouchController : public Libraries::Singletons::SingletonBehaviour<TouchController> {
    ENGINE_COMPONENT(TouchController)
public:
    enum class TouchType : int { None = 0, Tap = 1, Flick = 2, Swipe = 3 };

    bool IsTouch() const;
    // The first touch has just begun.
    bool IsTouchDown() const;
    // The first touch is held this frame, moving or resting.
    bool IsTouching() const;
    // The first touch ended or was canceled this frame.
    bool IsTouchUp() const;

    float GetTouchTime() const { return m_TouchTime; }
    float GetFlickAngle() const { return m_FlickAngle; }
    Engine::Vector2 GetFlickRange() const { return m_FlickRange; }
    Engine::Vector2 GetSwipeDirection() const { return m_SwipeDir; }
    Engine::Vector2 GetSwipeRange() const { return m_SwipeRange; }
    // Type of the touch that ended last (until the next frame) and of the touch in progress.
    TouchType GetTouchType() const { return m_TouchType; }
    TouchType GetCurrTouchType() const { return m_CurrTouchType; }
    // Later drags are measured from where the first touch is now. Only while a touch is down.
    void UpdateTouchStartPosition();

protected:
    void Update() override;

private:
    const TouchParam& Param() const;
    void ResetParam();
    void TouchStart();
    void Touching();
    void TouchUp();

    std::shared_ptr<TouchParam> m_TouchParam;
    float m_TouchTime = 0.0f;
    Engine::Vector2 m_TouchStartPosition{0.0f};
    Engine::Vector2 m_TouchSwipePosition{0.0f};
    Engine::Vector2 m_TouchEndPosition{0.0f};
    TouchType m_TouchType = TouchType::None;
    TouchType m_CurrTouchType = TouchType::None;
    Engine::Vector2 m_SwipeRange{0.0f};
    Engine::Vector2 m_SwipeDir{0.0f};
    Engine::Vector2 m_FlickRange{0.0f};
    float m_FlickAngle = 0.0f;
    bool m_IsResetParam = false;
    mutable bool m_IsReportedMissingParam = false;
};

} // namespace Games::Touchies
