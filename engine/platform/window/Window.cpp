/*
 * Owns an SDL window, its OpenGL context and a hold on SDL's video subsystem, and turns SDL's
 * event queue into flags for each pump. Create acquires the subsystem, the window and the context
 * in that order and Destroy releases them in reverse; a Create that fails halfway goes through
 * Destroy too. Once the window is open, m_Minimized changes only in PumpEvents, so it is as fresh
 * as the last pump. The remaining calls do nothing or return neutral values while no window is
 * open.
 */
#include "engine/platform/window/Window.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>

namespace Engine {

namespace {

void SetContextAttributes(bool openGLES) {
    // SDL keeps these attributes globally, so without the reset a second window could inherit
    // leftovers, such as a desktop context's forward-compatible flag in an ES one.
    SDL_GL_ResetAttributes();
    if (openGLES) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Without multisampling the renderer draws straight into the window, which then needs a depth
    // buffer; multisampled tiers draw into the renderer's own framebuffer.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
}

} // namespace

Window::~Window() {
    Destroy();
}

bool Window::Create(const WindowSettings& settings) {
    // Lets Create be called on an open window: the old window and its context are closed first.
    Destroy();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("Window: SDL video could not start: {}", SDL_GetError());
        return false;
    }
    // Set only after success, because SDL counts subsystem starts and Destroy must give back
    // exactly the one taken here.
    m_VideoInitialised = true;
    // SDL reads the attributes when it makes the window and the context, so they have to be in
    // place before either exists.
    SetContextAttributes(settings.openGLES);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (settings.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (settings.hidden)
        flags |= SDL_WINDOW_HIDDEN;
    if (settings.highDpi)
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    // Each side falls back on its own: a 1024x0 request opens at 1024x1280.
    int width = settings.width > 0 ? settings.width : 720;
    int height = settings.height > 0 ? settings.height : 1280;
    m_Window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, flags);
    if (m_Window == nullptr) {
        Log::Error("Window: could not open a {}x{} OpenGL window: {}", width, height, SDL_GetError());
        Destroy();
        return false;
    }
    m_Context = SDL_GL_CreateContext(m_Window);
    if (m_Context == nullptr) {
        Log::Error("Window: could not create an {} context: {}",
                   settings.openGLES ? "OpenGL ES 3.0" : "OpenGL 3.3 core", SDL_GetError());
        Destroy();
        return false;
    }
    SDL_GL_MakeCurrent(m_Window, m_Context);
    // Frames are paced by the application loop, not by the display.
    SDL_GL_SetSwapInterval(0);
    m_OpenGLES = settings.openGLES;
    m_Minimized = false;
    Vector2Int drawable = DrawableSize();
    Log::Info("Window: {}x{} ({}x{} pixels), {}", width, height, drawable.x, drawable.y,
              m_OpenGLES ? "OpenGL ES 3.0" : "OpenGL 3.3 core");
    return true;
}

void Window::Destroy() {
    // The context goes before the window it was made for, and the video subsystem last; each
    // member is cleared, so a second call does nothing.
    if (m_Context != nullptr) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
        m_Context = nullptr;
    }
    if (m_Window != nullptr) {
        SDL_DestroyWindow(m_Window);
        m_Window = nullptr;
    }
    if (m_VideoInitialised) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_VideoInitialised = false;
    }
}

WindowEvents Window::PumpEvents() {
    WindowEvents events;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        // Window events count only if they carry this window's ID, while SDL_QUIT concerns the
        // whole application.
        if (event.type == SDL_QUIT) {
            events.quit = true;
        } else if (event.type == SDL_WINDOWEVENT && m_Window != nullptr &&
                   event.window.windowID == SDL_GetWindowID(m_Window)) {
            switch (event.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                events.resized = true;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                events.minimized = true;
                m_Minimized = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                // SDL also sends these when a window enters or leaves the maximised state, so
                // restored is reported only if a minimise came before.
                if (m_Minimized)
                    events.restored = true;
                m_Minimized = false;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                events.focusLost = true;
                break;
            // SDL raises SDL_QUIT by itself only when the last window closes, so with other
            // windows open this event is what signals the quit.
            case SDL_WINDOWEVENT_CLOSE:
                events.quit = true;
                break;
            default:
                break;
            }
        }
        // Runs after the flags are updated, and for events of other windows too.
        if (m_EventCallback)
            m_EventCallback(event);
    }
    return events;
}

void Window::SwapBuffers() {
    if (m_Window != nullptr)
        SDL_GL_SwapWindow(m_Window);
}

void Window::MakeCurrent() {
    if (m_Window != nullptr && m_Context != nullptr)
        SDL_GL_MakeCurrent(m_Window, static_cast<SDL_GLContext>(m_Context));
}

Vector2Int Window::Size() const {
    Vector2Int size(0, 0);
    if (m_Window != nullptr)
        SDL_GetWindowSize(m_Window, &size.x, &size.y);
    return size;
}

Vector2Int Window::DrawableSize() const {
    Vector2Int size(0, 0);
    if (m_Window != nullptr)
        SDL_GL_GetDrawableSize(m_Window, &size.x, &size.y);
    return size;
}

float Window::PixelScale() const {
    Vector2Int size = Size();
    // A window 720 units wide with a 1440-pixel drawable gives 2.0; a zero width, as with no
    // window, gives 1.0 instead of a division by zero.
    return size.x > 0 ? static_cast<float>(DrawableSize().x) / static_cast<float>(size.x) : 1.0f;
}

void Window::SetFullscreen(bool fullscreen) {
    if (m_Window == nullptr)
        return;
    if (SDL_SetWindowFullscreen(m_Window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning("Window: could not {} fullscreen: {}", fullscreen ? "enter" : "leave", SDL_GetError());
}

bool Window::IsFullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test also
    // catches the mode SetFullscreen uses.
    return m_Window != nullptr && (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetTitle(const std::string& title) {
    if (m_Window != nullptr)
        SDL_SetWindowTitle(m_Window, title.c_str());
}

} // namespace Engine
