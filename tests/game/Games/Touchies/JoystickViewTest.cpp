// The joystick ring over scripted drags: where the ring and knob are drawn against what the touch
// controller and the player mover read from the same touches.
#include "Games/Touchies/JoystickView.h"
#include "Games/Scenes/MainGame/Players/PlayerMover.h"
#include "Games/Touchies/TouchController.h"
#include "engine/app/FrameSchedule.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

#include "InputWorldTest.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <vector>

using namespace Engine;
using Games::Scenes::MainGame::Players::PlayerMover;
using Games::Touchies::JoystickView;
using Games::Touchies::TouchController;

namespace {

// The shipped stage's tuning: full speed from a drag of 90 pixels.
constexpr float FULL_SPEED_LENGTH = 90.0f;

class JoystickViewTest : public GameTestSupport::InputWorldTest {
protected:
    ~JoystickViewTest() override {
        m_World.reset();
        UI::Screen::Reset();
    }

    // The shipped joystick template over a touch controller and a player mover that read the same
    // touches, on a screen of the given size.
    void Build(Vector2Int screen) {
        UI::Screen::SetSize(screen.x, screen.y);
        Inputs().SetScreen(Vector2(screen));
        LoadObjects(R"({"objects": [
            {"name": "Touch", "components": [{"type": "TouchController", "m_TouchParam": "Params/Stage/TouchParam"}]},
            {"name": "Player", "components": [
              {"type": "Rigidbody", "m_UseGravity": false},
              {"type": "PlayerMover", "m_PlayerParam": "Params/Stage/PlayerParam", "m_Rigidbody": "Player"}]},
            {"template": "Templates/UI/Joystick", "name": "Joystick"}]})");
        Scene* scene = World().ActiveScene();
        m_View = scene->Find("Joystick")->GetComponent<JoystickView>();
        m_Canvas = scene->Find("Joystick")->GetComponent<UI::Canvas>();
        m_Ring = scene->Find("Joystick/Ring")->GetComponent<UI::RectTransform>();
        m_Knob = scene->Find("Joystick/Knob")->GetComponent<UI::RectTransform>();
        m_Mover = scene->Find("Player")->GetComponent<PlayerMover>();
        ASSERT_TRUE(m_View && m_Canvas && m_Ring && m_Knob && m_Mover);
    }

    // What the joystick's canvas would draw this frame.
    std::vector<UI::Graphic*> Drawn() const {
        std::vector<UI::Graphic*> graphics;
        m_Canvas->CollectGraphics(graphics);
        return graphics;
    }
    static Vector2 Centre(const UI::RectTransform* rect) { return rect->ScreenRect().center(); }

    JoystickView* m_View = nullptr;
    UI::Canvas* m_Canvas = nullptr;
    UI::RectTransform* m_Ring = nullptr;
    UI::RectTransform* m_Knob = nullptr;
    PlayerMover* m_Mover = nullptr;
};

void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
}

} // namespace

TEST_F(JoystickViewTest, RingStaysWhereTheFingerWentDownAndTheKnobFollowsUpToFullSpeed) {
    struct Case {
        Vector2Int screen;
        Vector2 down, drag;
    };
    const Case cases[] = {
        {{720, 1280}, {360, 400}, {40, 30}},    // inside the ring: the knob is at the finger
        {{720, 1280}, {200, 300}, {300, -400}}, // far out: held on the ring's edge
        {{720, 1280}, {500, 900}, {0, -90}},    // exactly full speed
        {{1080, 1920}, {540, 600}, {-60, 200}}, // a canvas scaled by 1.5 still rings 90 pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("screen {}x{}, down ({}, {}), drag ({}, {})", c.screen.x, c.screen.y,
                                 c.down.x, c.down.y, c.drag.x, c.drag.y));
        m_World.reset(); // a fresh stage for each case
        m_World = std::make_unique<Engine::World>();
        Engine::FrameSchedule::Install(*m_World);
        m_World->CreateScene("Test");
        Build(c.screen);
        Steps(1);
        EXPECT_TRUE(Drawn().empty()) << "nothing shows before a touch";
        EXPECT_FLOAT_EQ(m_View->FullSpeedLength(), FULL_SPEED_LENGTH);

        Script().Down(c.down).MoveTo(c.down + c.drag, 4).Up();
        Steps(1);
        ASSERT_TRUE(m_View->IsShown());
        EXPECT_EQ(Drawn().size(), 2u);
        ExpectNear(Centre(m_Ring), c.down, "ring at touch down");
        ExpectNear(Centre(m_Knob), c.down, "knob at touch down");
        // The ring's edge is the full-speed drag, in screen pixels.
        EXPECT_NEAR(m_Ring->ScreenRect().width, 2 * FULL_SPEED_LENGTH, 0.01f);
        EXPECT_NEAR(m_Ring->ScreenRect().height, 2 * FULL_SPEED_LENGTH, 0.01f);

        Steps(4);
        ExpectNear(Centre(m_Ring), c.down, "ring after the drag");
        const float length = glm::length(c.drag);
        const Vector2 knob = length > FULL_SPEED_LENGTH ? c.drag * (FULL_SPEED_LENGTH / length) : c.drag;
        ExpectNear(Centre(m_Knob), c.down + knob, "knob after the drag");
        // The knob shows the mover's input: its direction, and its share of full speed.
        const Vector3 move = m_Mover->MoveDir();
        ExpectNear(Vector2(move.x, move.z), c.drag, "the mover's drag");
        const Vector2 offset = Centre(m_Knob) - Centre(m_Ring);
        EXPECT_NEAR(glm::length(offset) / FULL_SPEED_LENGTH,
                    std::min(1.0f, glm::length(Vector2(move.x, move.z)) / FULL_SPEED_LENGTH), 1e-4f);

        Steps(1); // the finger lifts
        EXPECT_FALSE(m_View->IsShown());
        EXPECT_TRUE(Drawn().empty());
        Steps(1);
        EXPECT_TRUE(Drawn().empty());
    }
}

TEST_F(JoystickViewTest, RingFollowsTheControllerWhenItMeasuresFromANewStart) {
    Build({720, 1280});
    Script().Down({300, 300}).MoveTo({500, 300}, 2);
    Steps(3);
    ExpectNear(Centre(m_Ring), {300, 300}, "ring before");
    ExpectNear(Centre(m_Knob), {390, 300}, "knob before");

    TouchController::Instance()->UpdateTouchStartPosition();
    Script().MoveTo({500, 350}, 1);
    Steps(1);
    ExpectNear(Centre(m_Ring), {500, 300}, "ring at the new start");
    ExpectNear(Centre(m_Knob), {500, 350}, "knob");

    // A second finger does not move it: the controller reads the first one only.
    Script().Down({100, 1000}, 1).MoveTo({100, 1100}, 2, 1);
    Steps(3);
    ExpectNear(Centre(m_Ring), {500, 300}, "ring with a second finger");
    ExpectNear(Centre(m_Knob), {500, 350}, "knob with a second finger");
}

TEST_F(JoystickViewTest, MissingPartsAreReportedOnceAndNothingIsShown) {
    LogCapture log;
    LoadObjects(R"({"objects": [
        {"name": "Touch", "components": [{"type": "TouchController", "m_TouchParam": "Params/Stage/TouchParam"}]},
        {"name": "Joystick", "layer": 5, "transform": {"type": "RectTransform"},
         "components": [{"type": "Canvas"}, {"type": "JoystickView", "m_Knob": "Joystick/Knob"}],
         "children": [{"name": "Knob", "layer": 5, "transform": {"type": "RectTransform"},
                       "components": [{"type": "Image", "m_Sprite": "JoystickKnob"}]}]}]})");
    Script().Down({100, 100}).MoveTo({200, 100}, 3);
    Steps(4);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "JoystickView on 'Joystick': m_Ring is not set"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_PlayerParam is not set"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_FALSE(World().ActiveScene()->Find("Joystick")->GetComponent<JoystickView>()->IsShown());
    std::vector<UI::Graphic*> drawn;
    World().ActiveScene()->Find("Joystick")->GetComponent<UI::Canvas>()->CollectGraphics(drawn);
    EXPECT_TRUE(drawn.empty());
}
