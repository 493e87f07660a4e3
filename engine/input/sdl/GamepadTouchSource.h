#pragma once
// A gamepad's left stick (or its d-pad) as a virtual drag from the screen centre. Any connected
// pad steers; a dead zone keeps a resting stick from drifting. In an interface the stick and the
// d-pad step once per push and A confirms.
#include "engine/input/VirtualDragSource.h"

#include <vector>

struct _SDL_GameController;

namespace Engine {

class GamepadTouchSource : public VirtualDragSource {
public:
    static constexpr float DEAD_ZONE = 0.2f;

    ~GamepadTouchSource() override;
    // Starts SDL's game controller support so pads connect (windowed runs); false, with a
    // warning, when the platform has none.
    bool OpenDevices();

    void HandleEvent(const InputEvent& event, const InputScreen& screen) override;
    // Rumbles every connected pad (strength 0..1) for the given time; pads without a motor stay still.
    void Rumble(float strength, int milliseconds);

protected:
    Vector2 StickValue() const override;

private:
    void Close(int instanceId);

    std::vector<_SDL_GameController*> m_Controllers;
    bool m_SubsystemStarted = false;
    Vector2 m_Stick{0.0f}; // raw, -1..1 per axis, y down as SDL reports it
    bool m_Pad[4] = {};    // up, down, left, right
};

} // namespace Engine
