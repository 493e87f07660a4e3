/*
 * Turns a stick value into one contact that goes down, follows the stick and lifts, and into
 * single navigation steps. Poll samples StickValue when a frame is built, while steps and confirms
 * wait as pending values until PollNavigation takes them.
 */
#include "engine/input/VirtualDragSource.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void VirtualDragSource::Poll(const InputScreen& screen, std::vector<TouchContact>& out) {
    if (Input::IsNavigationCaptured()) {
        if (m_Active) {
            m_Active = false;
            TouchContact c;
            c.id = m_ContactId;
            c.position = m_LastPosition;
            c.released = true;
            c.canceled = true;
            out.push_back(c);
        }
        return;
    }
    Vector2 stick = StickValue();
    float length = glm::length(stick);
    if (length > 1.0f)
        stick /= length;
    TouchContact c;
    if (length <= 0.0f) {
        if (!m_Active)
            return;
        m_Active = false;
        c.id = m_ContactId;
        c.position = m_LastPosition;
        c.released = true;
        out.push_back(c);
        return;
    }
    if (!m_Active) {
        // Down at the centre first, so the drag is measured from there.
        m_Active = true;
        // A new id for each drag keeps it from being taken for the one before.
        ++m_ContactId;
        m_LastPosition = screen.Center();
    } else {
        // On a 720 by 1280 screen with the default 0.25 the radius is 180 pixels, so a full push
        // right puts the finger at (540, 640).
        const float radius = m_DragRadius * std::min(screen.size.x, screen.size.y);
        m_LastPosition = screen.Center() + stick * radius;
    }
    c.id = m_ContactId;
    c.position = m_LastPosition;
    out.push_back(c);
}

void VirtualDragSource::PollNavigation(NavigationMove& move, bool& submit) {
    // A step already chosen wins; the pending one is still dropped below, so it cannot surface a
    // frame late.
    if (move == NavigationMove::None)
        move = m_PendingMove;
    submit = submit || m_PendingSubmit;
    m_PendingMove = NavigationMove::None;
    m_PendingSubmit = false;
}

void VirtualDragSource::FollowStick() {
    const Vector2 stick = StickValue();
    NavigationMove direction = NavigationMove::None;
    if (std::max(std::abs(stick.x), std::abs(stick.y)) >= NAVIGATION_THRESHOLD) {
        if (std::abs(stick.x) > std::abs(stick.y))
            direction = stick.x > 0.0f ? NavigationMove::Right : NavigationMove::Left;
        else
            direction = stick.y > 0.0f ? NavigationMove::Up : NavigationMove::Down;
    }
    // A held lean steps once. Swinging straight from right to up steps again, and falling below
    // the threshold lets the same direction step anew.
    if (direction != m_StickDirection && direction != NavigationMove::None)
        Navigate(direction);
    m_StickDirection = direction;
}

} // namespace Engine
