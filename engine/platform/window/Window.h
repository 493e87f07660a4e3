#pragma once
// The desktop window (SDL2) and its OpenGL context.
#include "engine/math/Math.h"

#include <functional>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace Engine {

struct WindowSettings {
    std::string title = "blocktown";
    int width = 720; // window size in screen units; the drawable may be larger on high-DPI screens
    int height = 1280;
    bool resizable = true;
    bool hidden = false;
    bool fullscreen = false;
    bool highDpi = true;
    bool openGLES = false; // OpenGL ES 3.0 instead of desktop OpenGL 3.3 core
};

// What happened during one PumpEvents call.
struct WindowEvents {
    bool quit = false;
    bool resized = false;
    bool minimized = false;
    bool restored = false;
    bool focusLost = false;
};

class Window {
public:
    using EventCallback = std::function<void(const SDL_Event&)>;

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its GL context current with vsync off. False (with an error line)
    // when SDL has no video device or the GL context cannot be made.
    bool Create(const WindowSettings& settings);
    void Destroy();
    bool IsOpen() const { return m_Window != nullptr; }

    // Drains SDL's queue; every raw event also goes to the event callback (input reads it there).
    WindowEvents PumpEvents();
    void SetEventCallback(EventCallback callback) { m_EventCallback = std::move(callback); }

    void SwapBuffers();
    // Makes this window's GL context the current one (when another window's was).
    void MakeCurrent();

    Vector2Int Size() const;         // screen units
    Vector2Int DrawableSize() const; // pixels
    float PixelScale() const;        // drawable pixels per screen unit
    bool IsMinimized() const { return m_Minimized; }
    bool IsOpenGLES() const { return m_OpenGLES; }

    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
    bool IsFullscreen() const;
    void SetTitle(const std::string& title);

    SDL_Window* NativeHandle() const { return m_Window; }
    void* GLContext() const { return m_Context; }

private:
    SDL_Window* m_Window = nullptr;
    void* m_Context = nullptr;
    EventCallback m_EventCallback;
    bool m_Minimized = false;
    bool m_OpenGLES = false;
    bool m_VideoInitialised = false;
};

} // namespace Engine
