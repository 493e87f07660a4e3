#pragma once
// The mouse as one finger: down while the left button is held. SDL's mouse events made up from
// touches are ignored (the finger source has those). Losing the window's focus cancels it.
#include "engine/input/ContactBuffer.h"
#include "engine/input/TouchSource.h"

namespace Engine {

class MouseTouchSource : public TouchSource {
public:
    void HandleEvent(const InputEvent& event, const InputScreen& screen) override;
    void Poll(const InputScreen& screen, std::vector<TouchContact>& out) override;

private:
    ContactBuffer m_Contacts;
};

} // namespace Engine
