#pragma once
// A stick turned into a finger drag from the screen centre, so that keys and gamepads steer like
// a thumb: the finger goes down at the centre on the first frame the stick leaves rest, then sits
// at centre + stick * radius, and lifts when the stick is back at rest. While an interface
// captures navigation the stick drags nothing (a drag in progress is canceled) and its pushes
// step through the interface instead.
#include "engine/input/TouchSource.h"

namespace Engine {

class VirtualDragSource : public TouchSource {
public:
    // Drag length at full stick, as a fraction of the screen's shorter side.
    float DragRadius() const { return m_DragRadius; }
    void SetDragRadius(float fractionOfShorterSide) { m_DragRadius = fractionOfShorterSide; }
    bool IsDragging() const { return m_Active; }

    void Poll(const InputScreen& screen, std::vector<TouchContact>& out) override;
    void PollNavigation(NavigationMove& move, bool& submit) override;

    // How far the stick must lean towards a direction to step that way.
    static constexpr float NAVIGATION_THRESHOLD = 0.5f;

protected:
    // Screen directions (x right, y up), length at most 1; zero at rest.
    virtual Vector2 StickValue() const = 0;
    // Steps once when the stick newly leans into a direction; sources call it after the stick
    // moved.
    void FollowStick();
    void Navigate(NavigationMove move) { m_PendingMove = move; }
    void Submit() { m_PendingSubmit = true; }

private:
    float m_DragRadius = 0.25f;
    bool m_Active = false;
    int m_ContactId = 0;
    Vector2 m_LastPosition{0.0f};
    NavigationMove m_StickDirection = NavigationMove::None;
    NavigationMove m_PendingMove = NavigationMove::None;
    bool m_PendingSubmit = false;
};

} // namespace Engine
