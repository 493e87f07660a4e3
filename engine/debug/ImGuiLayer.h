#pragma once
// The Dear ImGui overlay of the debug tools. Every enabled ImGuiPanel is drawn as one ImGui window
// over the frame: the interface tree under the panel is walked each frame and its controls become
// ImGui controls (buttons, toggles as check boxes, sliders, text fields, labels, spaces), laid out
// by the layout groups (a horizontal group puts its children on one line, a grid group in a table,
// anything else stacks them). Canvas groups fade what is below them, as they do on a canvas;
// an alpha of 0 hides a control that still takes clicks. What the player does goes back into the
// engine controls through their own setters, so their events run as for a touch.
//
// Windowed runs start it on the window's GL context and draw it after the scene; headless tests
// start it without a window and drive ImGui's input themselves.
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/math/Math.h"

#include <SDL_video.h>
#include <optional>
#include <string>
#include <vector>

struct ImGuiContext;
union SDL_Event;

namespace Engine {
class SceneObject;
}

namespace Engine::Debug {

class ImGuiPanel;

class ImGuiLayer : public Engine::System {
public:
    ImGuiLayer() = default;
    ~ImGuiLayer() override;
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // Starts ImGui with its SDL2 and OpenGL 3 backends on the window's context, which must be
    // current. Sizes follow the window's width. False, with an error line, when a backend fails.
    bool Init(SDL_Window* window, SDL_GLContext context);
    // Starts ImGui without a window or GL: frames are laid out, nothing is drawn. Pixels.
    void InitHeadless(Vector2 displaySize, float scale = 1.0f);
    void Shutdown();
    bool IsInitialized() const { return m_Context != nullptr; }
    // Sizes of fonts, spacing and layout elements against ImGui's own.
    float Scale() const { return m_Scale; }

    // Hands a window event to ImGui. True when it is ImGui's alone and the game should not see it:
    // a press or wheel over a panel, or a key while a text field is being edited.
    bool ProcessEvent(const SDL_Event& event);
    // One ImGui frame of every panel; into the current GL framebuffer when started on a window.
    // Until a panel first shows, no frame is run: the backends' shaders and font texture are made
    // at that first frame, not at the start of the game.
    void Draw();

    void RegisterPanel(ImGuiPanel* panel);
    void UnregisterPanel(ImGuiPanel* panel);
    int PanelCount() const;

    // Where the last Draw put an object (its control, or the group of its children), in ImGui
    // pixels from the top left of the display; nullopt when it was not drawn.
    std::optional<Engine::Rect> DrawnRect(const SceneObject& object) const;
    // Whether a point (ImGui pixels) lies on a panel window of the last Draw.
    bool IsOverPanel(Vector2 point) const;

private:
    struct DrawnItem {
        const SceneObject* object;
        Engine::Rect rect;
    };

    void CreateContext(float scale);
    void DrawPanel(ImGuiPanel& panel);
    void DrawObject(SceneObject& object);
    void DrawChildren(SceneObject& object);
    // False when the object has no control of its own.
    bool DrawControl(SceneObject& object);
    void RecordItem(const SceneObject& object);

    ImGuiContext* m_Context = nullptr;
    bool m_HasBackends = false;
    bool m_FrameRun = false; // a frame has been run since Init
    float m_Scale = 1.0f;
    std::vector<Engine::Ref<ImGuiPanel>> m_Panels;
    std::vector<DrawnItem> m_Drawn;
    std::vector<Engine::Rect> m_PanelRects;
    // The text of the field being drawn, reused from frame to frame.
    std::string m_EditText;
    char m_WindowId[96] = {};
};

} // namespace Engine::Debug
