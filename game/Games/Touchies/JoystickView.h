#pragma once
// The on-screen stick players expect while they steer: a ring where the first finger went down and
// a knob that follows the drag, held on the ring's edge once the drag reaches the length that gives
// full speed. It only shows what the touch controller reports (the drag the player mover steers
// by); it takes no touches and changes nothing in the movement. The ring's radius is the full-speed
// length in screen pixels, whatever the canvas scale. Ring and knob sit directly under the canvas.
#include "Games/Scenes/MainGame/Players/PlayerParam.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/Image.h"

#include <memory>

namespace Games::Touchies {

class JoystickView : public Engine::Behaviour {
    ENGINE_COMPONENT(JoystickView)
public:
    bool IsShown() const { return m_IsShown; }
    // Drag length in screen pixels from which the player moves at full speed.
    float FullSpeedLength() const;

protected:
    void Awake() override;
    // After every Update, so the controller has read this frame's touch.
    void LateUpdate() override;

private:
    void SetShown(bool shown);
    void Place(Engine::Vector2 origin, Engine::Vector2 drag);

    // The same tuning asset the player's mover reads.
    std::shared_ptr<Scenes::MainGame::Players::PlayerParam> m_PlayerParam;
    Engine::Ref<Engine::UI::Image> m_Ring;
    Engine::Ref<Engine::UI::Image> m_Knob;
    bool m_IsShown = false;
    bool m_IsReported = false;
};

} // namespace Games::Touchies
