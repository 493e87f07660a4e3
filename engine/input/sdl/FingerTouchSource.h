#pragma once
// Fingers on a touch screen, from SDL's finger events. SDL's touches made up from the mouse are
// left to the mouse source. Losing the window's focus cancels every finger.
#include "engine/input/ContactBuffer.h"
#include "engine/input/TouchSource.h"

namespace Engine {

class FingerTouchSource : public TouchSource {
public:
    void HandleEvent(const InputEvent& event, const InputScreen& screen) override;
    void Poll(const InputScreen& screen, std::vector<TouchContact>& out) override;

private:
    ContactBuffer m_Contacts;
};

} // namespace Engine
