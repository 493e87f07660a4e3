/*
 * Tests build panels, labels and buttons as scene objects, draw the overlay without a window, then
 * ask the layer where an object landed. Clicks on an object are aimed at that answer, so it has to
 * be drawn once before it can be found or clicked. Drawing here calls the layer directly and runs
 * no world frame.
 */
#pragma once
// A headless debug overlay over a 720x1280 display for tests, with the mouse driven as a player
// would.
#include "engine/debug/ImGuiLayer.h"
#include "engine/debug/ImGuiPanel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <optional>
#include <string>

namespace ImGuiTestSupport {

class ImGuiLayerTest : public UiTestSupport::UiTest {
protected:
    // The base constructors have already made the world that Layer() looks itself up in.
    ImGuiLayerTest() { Layer().InitHeadless({720.0f, 1280.0f}); }

    Engine::Debug::ImGuiLayer& Layer() { return World().GetSystem<Engine::Debug::ImGuiLayer>(); }
    void Draw(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            Layer().Draw();
    }

    Engine::SceneObject* NewPanel(const std::string& title) {
        Engine::SceneObject* root = Engine::SceneObject::Create(title);
        root->AddComponent<Engine::Debug::ImGuiPanel>()->SetTitle(title);
        return root;
    }
    static Engine::SceneObject* Child(const std::string& name, Engine::SceneObject* parent) {
        return Engine::SceneObject::Create(name, parent->GetTransform());
    }
    static Engine::UI::Text* Label(Engine::SceneObject* parent, const std::string& text) {
        Engine::UI::Text* label = Child("Label", parent)->AddComponent<Engine::UI::Text>();
        label->SetText(text);
        return label;
    }
    static Engine::UI::Button* NewButton(const std::string& text, Engine::SceneObject* parent) {
        Engine::SceneObject* o = Child(text, parent);
        Label(o, text);
        return o->AddComponent<Engine::UI::Button>();
    }

    Engine::Rect RectOf(const Engine::SceneObject& object) {
        std::optional<Engine::Rect> r = Layer().DrawnRect(object);
        // EXPECT, not ASSERT, since this function returns a value: an undrawn object fails the
        // test, which then goes on with a default rectangle.
        EXPECT_TRUE(r.has_value()) << object.Name() << " was not drawn";
        return r.value_or(Engine::Rect{});
    }
    // Press and release over a point, one frame each, then a frame to settle.
    void Click(Engine::Vector2 point) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(point.x, point.y);
        // ImGui reads the mouse state once per frame, so the hover, the press and the release each
        // need their own draw; a press undone before the next draw would go unnoticed.
        Draw();
        io.MouseDown[0] = true;
        Draw();
        io.MouseDown[0] = false;
        Draw();
    }
    void Click(const Engine::SceneObject& object) { Click(RectOf(object).center()); }
};

} // namespace ImGuiTestSupport
