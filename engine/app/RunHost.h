#pragma once
// What the loop runs its frames on. The loop (Application::RunOn) runs each frame, raises the
// frame signal and times it; its host brings in what lies around that: the platform's events
// before a frame, showing the frame after it and the wait for the next one. A headless run's host
// has none of these (fixed 1/60 s frames, one after the other); the windowed runner's is its window.

namespace Engine {

class GraphicsQuality;

// What happened on the platform since the last frame.
struct HostEvents {
    bool quit = false;               // the window was closed: the run ends before another frame
    bool leftForeground = false;     // the window lost focus or was minimised
    bool idle = false;               // nobody can see the game (minimised): no frame now; the host has waited
    float frameDelta = 1.0f / 60.0f; // seconds of real time the next frame stands for
};

// What showing a frame took.
struct ShownFrame {
    bool shown = false;       // drawn and presented (false: nothing is drawn)
    bool last = false;        // the run ends with this frame (a screenshot is read from it)
    double drawSeconds = 0.0; // handing the frame to the GPU
    double presentSeconds = 0.0;
};

class RunHost {
public:
    virtual ~RunHost() = default;
    // Before each frame.
    virtual HostEvents PumpEvents() = 0;
    // After each frame the run goes on from.
    virtual ShownFrame Show() = 0;
    // After a shown frame whose work took `spentSeconds`: until the next frame is due.
    virtual void Wait(double spentSeconds) = 0;
    // After the last frame, before the exit report: 0, or 1 when what the run was asked to leave
    // behind (a screenshot) could not be written.
    virtual int End() = 0;
    // The picture quality of what the host draws; null when it draws nothing.
    virtual GraphicsQuality* Quality() { return nullptr; }
};

} // namespace Engine
