/*
 * Connects an ImGuiLayer to an SDL window. StartOnWindow makes the ImGui context, starts the SDL2
 * and then the OpenGL 3 backend on it, and hands both to the layer as one WindowBackend; from then
 * on the layer drives and ends them. ProcessWindowEvent feeds events to ImGui and tells the caller
 * which ones to withhold from the game.
 */
#include "engine/debug/window/ImGuiWindow.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <algorithm>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <memory>

namespace Engine::Debug {

namespace {
// Window width (screen units) at which the overlay has ImGui's own sizes.
constexpr float REFERENCE_WIDTH = 480.0f;

class WindowBackend final : public ImGuiBackend {
public:
    void NewFrame() override {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
    }
    void Render(ImDrawData* data) override { ImGui_ImplOpenGL3_RenderDrawData(data); }
    void Shutdown() override {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
};
} // namespace

bool StartOnWindow(ImGuiLayer& layer, SDL_Window* window, SDL_GLContext context) {
    if (layer.IsInitialized())
        return true;
    if (!window) {
        Log::Error("ImGuiLayer: no window to draw on; the debug overlay stays off");
        return false;
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    // A window 960 wide gives scale 2; 320 would give 0.67 and is raised to 1, and 1920 would give
    // 4 and is cut to 3.
    layer.Start(std::clamp(static_cast<float>(width) / REFERENCE_WIDTH, 1.0f, 3.0f));
    ImGui::SetCurrentContext(layer.Context());
    if (!ImGui_ImplSDL2_InitForOpenGL(window, context)) {
        Log::Error("ImGuiLayer: the SDL2 backend did not start; the debug overlay stays off");
        layer.Shutdown();
        return false;
    }
    int profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    const char* glsl = profile == SDL_GL_CONTEXT_PROFILE_ES ? "#version 300 es" : "#version 330 core";
    if (!ImGui_ImplOpenGL3_Init(glsl)) {
        Log::Error("ImGuiLayer: the OpenGL 3 backend did not start ({}); the debug overlay stays off", glsl);
        // The layer has no backend yet, so its Shutdown would not end the SDL2 side; that happens
        // here, while the context still exists.
        ImGui_ImplSDL2_Shutdown();
        layer.Shutdown();
        return false;
    }
    layer.SetBackend(std::make_unique<WindowBackend>());
    return true;
}

bool ProcessWindowEvent(ImGuiLayer& layer, const SDL_Event& event) {
    if (!layer.IsInitialized())
        return false;
    ImGui::SetCurrentContext(layer.Context());
    if (layer.HasBackend())
        ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        return layer.IsOverPanel(
            Vector2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
    case SDL_FINGERDOWN:
        // SDL gives finger positions as fractions of the window: x 0.5 on a display 960 wide is
        // pixel 480, the unit IsOverPanel expects.
        return layer.IsOverPanel(
            Vector2(event.tfinger.x * io.DisplaySize.x, event.tfinger.y * io.DisplaySize.y));
    case SDL_MOUSEWHEEL:
        return io.WantCaptureMouse;
    // Releases and moves always go through, so that nothing the game holds gets stuck.
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
        return io.WantTextInput;
    default:
        return false;
    }
}

} // namespace Engine::Debug
