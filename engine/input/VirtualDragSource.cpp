/*
 * Poll adds at most one contact per call, and m_Active, kept between calls, decides whether it is
 * a press, a hold or a release.
 */
#include "engine/input/VirtualDragSource.h"

namespace Engine {

void VirtualDragSource::Poll(const InputScreen& screen, std::vector<TouchContact>& out) {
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
        // A new id per drag keeps it from being matched to the one before.
        ++m_ContactId;
        m_LastPosition = screen.Center();
    } else {
        // With a radius of 0.25 on a 1000 by 600 screen, full stick puts the finger 150 pixels
        // from the centre.
        const float radius = m_DragRadius * std::min(screen.size.x, screen.size.y);
        m_LastPosition = screen.Center() + stick * radius;
    }
    c.id = m_ContactId;
    c.position = m_LastPosition;
    out.push_back(c);
}

} // namespace Engine
