#pragma once
// A stick turned into a finger drag from the screen centre, so that keys and gamepads steer like
// a thumb: the finger goes down at the centre on the first frame the stick leaves rest, then sits
// at centre + stick * radius, and lifts when the stick is back at rest.
#include "engine/input/TouchSource.h"

namespace Engine {

class VirtualDragSource : public TouchSource {
public:
    // Drag length at full stick, as a fraction of the screen's shorter side.
    float DragRadius() const { return m_DragRadius; }
    void SetDragRadius(float fractionOfShorterSide) { m_DragRadius = fractionOfShorterSide; }
    bool IsDragging() const { return m_Active; }

    void Poll(const InputScreen& screen, std::vector<TouchContact>& out) override;

protected:
    // Screen directions (x right, y up), length at most 1; zero at rest.
    virtual Vector2 StickValue() const = 0;

private:
    float m_DragRadius = 0.25f;
    bool m_Active = false;
    int m_ContactId = 0;
    Vector2 m_LastPosition{0.0f};
};

} // namespace Engine
