#pragma once
// The Dear ImGui overlay of the debug tools. Every enabled ImGuiPanel is drawn as one ImGui window
// over the frame: the interface tree under the panel is walked each frame and its controls become
// ImGui controls (buttons, toggles as check boxes, sliders, text fields, labels, spaces), laid out
// by the layout groups (a horizontal group puts its children on one line, a grid group in a table,
// anything else stacks them). Canvas groups fade what is below them, as they do on a canvas;
// an alpha of 0 hides a control that still takes clicks. What the player does goes back into the
// engine controls through their own setters, so their events run as for a touch.
//
// Windowed runs start it on the window's GL context through engine/debug/window and draw it after
// the scene; headless tests start it without a window and drive ImGui's input themselves. This
// file knows neither SDL nor OpenGL: what draws it is an ImGuiBackend.
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/math/Math.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ImGuiContext;
struct ImDrawData;

namespace Engine {
class SceneObject;
}

namespace Engine::Debug {

class ImGuiPanel;

// What puts the overlay on a screen: feeds ImGui the display and input before a frame and draws
// the frame's draw data after it. Ended (Shutdown) while the layer's ImGui context is current.
class ImGuiBackend {
public:
    virtual ~ImGuiBackend() = default;
    virtual void NewFrame() = 0;
    virtual void Render(ImDrawData* data) = 0;
    virtual void Shutdown() = 0;
};

class ImGuiLayer : public Engine::System {
public:
    ImGuiLayer() = default;
    ~ImGuiLayer() override;
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // Makes the ImGui context with sizes `scale` times ImGui's own; nothing is drawn until a
    // backend is given. Does nothing when already started.
    void Start(float scale);
    // Hands drawing to a backend that has been started on this layer's context.
    void SetBackend(std::unique_ptr<ImGuiBackend> backend);
    bool HasBackend() const { return m_Backend != nullptr; }
    // Starts ImGui without a window or GL: frames are laid out, nothing is drawn. Pixels.
    void InitHeadless(Vector2 displaySize, float scale = 1.0f);
    void Shutdown();
    bool IsInitialized() const { return m_Context != nullptr; }
    // The layer's ImGui context, null before a start.
    ImGuiContext* Context() const { return m_Context; }
    // Sizes of fonts, spacing and layout elements against ImGui's own.
    float Scale() const { return m_Scale; }

    // One ImGui frame of every panel, drawn by the backend when there is one.
    // Until a panel first shows, no frame is run: a window backend's shaders and font texture are
    // made at that first frame, not at the start of the game.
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

    void DrawPanel(ImGuiPanel& panel);
    void DrawObject(SceneObject& object);
    void DrawChildren(SceneObject& object);
    // False when the object has no control of its own.
    bool DrawControl(SceneObject& object);
    void RecordItem(const SceneObject& object);

    ImGuiContext* m_Context = nullptr;
    std::unique_ptr<ImGuiBackend> m_Backend;
    bool m_FrameRun = false; // a frame has been run since the start
    float m_Scale = 1.0f;
    std::vector<Engine::Ref<ImGuiPanel>> m_Panels;
    std::vector<DrawnItem> m_Drawn;
    std::vector<Engine::Rect> m_PanelRects;
    // The text of the field being drawn, reused from frame to frame.
    std::string m_EditText;
    char m_WindowId[96] = {};
};

} // namespace Engine::Debug
