#pragma once
// The loop shown in a window: opens the window, its GL renderer, the debug overlay, the platform's
// touch sources and the sound device, then runs frames at the target rate, turns each into a
// RenderFrame (SceneRenderer), draws it and presents it. A window or renderer that cannot start
// leaves the run headless.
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
