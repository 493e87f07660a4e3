#pragma once
// Interface trees for tests: a world with a default 720x1280 screen, rect objects placed in
// screen pixels, and scripted touches run through a frame.
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "support/TestWorld.h"

#include <memory>
#include <string>
#include <vector>

namespace UiTestSupport {

class UiTest : public TestSupport::WorldTest {
protected:
    UiTest() {
        Engine::UI::Screen::Reset();
        Engine::Input::ClearTouches();
    }
    ~UiTest() override {
        Engine::Input::ClearTouches();
        Engine::UI::Screen::Reset();
    }

    static Engine::UI::RectTransform* RectOf(Engine::SceneObject* o) {
        return static_cast<Engine::UI::RectTransform*>(o->GetTransform());
    }
    static Engine::SceneObject* NewRectObject(const std::string& name, Engine::Transform* parent) {
        return Engine::SceneObject::Create(name, std::make_unique<Engine::UI::RectTransform>(), parent);
    }
    // A root canvas filling the screen.
    static Engine::SceneObject* NewCanvas(const std::string& name, int sortOrder = 0) {
        Engine::SceneObject* o = NewRectObject(name, nullptr);
        o->AddComponent<Engine::UI::Canvas>()->SetSortOrder(sortOrder);
        return o;
    }
    // An object whose rectangle is `screen` in pixels, given that its parent's lower-left corner
    // is at the screen's origin (true for canvases and for children made by this helper under them).
    static Engine::SceneObject* NewBox(const std::string& name, Engine::SceneObject* parent,
                                       Engine::Rect box) {
        Engine::SceneObject* o = NewRectObject(name, parent->GetTransform());
        Engine::UI::RectTransform* r = RectOf(o);
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({0, 0});
        r->SetPivot({0, 0});
        r->SetSizeDelta({box.width, box.height});
        const Engine::Rect p = RectOf(parent)->ScreenRect();
        r->SetAnchoredPosition({box.x - p.x, box.y - p.y});
        return o;
    }
    static Engine::UI::Image* NewImage(const std::string& name, Engine::SceneObject* parent,
                                       Engine::Rect box) {
        return NewBox(name, parent, box)->AddComponent<Engine::UI::Image>();
    }

    void Touch(int finger, Engine::Vector2 position, Engine::TouchPhase phase) {
        Touches({{finger, position, phase}});
    }
    struct Finger {
        int id;
        Engine::Vector2 position;
        Engine::TouchPhase phase;
    };
    // One frame with these touches on the screen.
    void Touches(const std::vector<Finger>& fingers) {
        std::vector<Engine::Touch> touches;
        for (const Finger& f : fingers) {
            Engine::Touch t;
            t.fingerId = f.id;
            t.position = f.position;
            t.phase = f.phase;
            touches.push_back(t);
        }
        // The input system builds its frame (with no source, no touches) before these take its place.
        World().GetSystem<Engine::InputSystem>().BeginFrame();
        Engine::Input::SetTouches(touches);
        Frame();
        Engine::Input::ClearTouches();
    }
    // Down, then up a frame later, at one point.
    void Tap(Engine::Vector2 position, int finger = 0) {
        Touch(finger, position, Engine::TouchPhase::Began);
        Touch(finger, position, Engine::TouchPhase::Ended);
    }
};

} // namespace UiTestSupport
