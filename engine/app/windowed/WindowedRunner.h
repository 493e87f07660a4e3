#pragma once
// The loop shown in a window: opens the window, its GL renderer, the debug overlay, the platform's
// touch sources and the sound device, then runs the loop (Application::RunOn) with the window as
// its host: the window's events before each frame; after it the frame turned into a RenderFrame
// (FrameBuilder), drawn and presented; then the wait for the target rate. A window or renderer
// that cannot start leaves the run headless.
namespace Engine {

class Application;

class WindowedRunner {
public:
    // Runs of `app` that ask for a window are shown through this runner.
    static void Install(Application& app);
    // One windowed run to its end (the loop's Run calls it); the process exit code.
    static int Run(Application& app);
};

} // namespace Engine
