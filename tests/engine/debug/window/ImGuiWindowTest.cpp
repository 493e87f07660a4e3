/*
 * Feeds hand-made SDL mouse events to ProcessWindowEvent and checks its result, which is true when
 * the overlay keeps the event from the game. A panel has to be drawn first, because the press is
 * aimed at the rectangle its button was given.
 */
#include "engine/debug/window/ImGuiWindow.h"
#include "engine/debug/ImGuiLayerFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace Engine;
using Engine::Debug::ImGuiLayer;
using Engine::Debug::ProcessWindowEvent;
using ImGuiTestSupport::ImGuiLayerTest;

namespace {

// Builds a left-button event at a point. The casts drop any fraction, so 57.5 becomes 57, which
// does not matter for a point at a button's centre.
SDL_Event MouseButton(Uint32 type, Vector2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Sint32>(at.x);
    e.button.y = static_cast<Sint32>(at.y);
    return e;
}

} // namespace

TEST_F(ImGuiLayerTest, OnlyPressesOnAPanelAreTakenFromTheGame) {
    SceneObject* panel = NewPanel("Debug");
    UI::Button* button = NewButton("Menu", panel);
    Draw(2);
    const Vector2 onButton = RectOf(*button->GetSceneObject()).center();
    EXPECT_TRUE(ProcessWindowEvent(Layer(), MouseButton(SDL_MOUSEBUTTONDOWN, onButton)));
    // A drag that starts in the playfield may be lifted over a panel, and the game still has to
    // see it end.
    EXPECT_FALSE(ProcessWindowEvent(Layer(), MouseButton(SDL_MOUSEBUTTONUP, onButton)))
        << "releases always reach the game";
    EXPECT_FALSE(ProcessWindowEvent(Layer(), MouseButton(SDL_MOUSEBUTTONDOWN, {360.0f, 640.0f})))
        << "the playfield";
}

TEST(ImGuiLayerWithoutStart, TakesNoWindowEvent) {
    ImGuiLayer layer;
    layer.Draw();
    // With no started overlay, the press must go on to the game.
    EXPECT_FALSE(ProcessWindowEvent(layer, MouseButton(SDL_MOUSEBUTTONDOWN, {0.0f, 0.0f})));
    EXPECT_FALSE(layer.IsInitialized());
}
