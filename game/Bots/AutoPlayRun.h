#pragma once
// The program's autoplay and run-length options on top of the engine's loop. After every frame
// it notes stage clears (for the run report), lets the autoplay bot play when asked, prints a
// progress line about every 5 s of game time in a headless autoplay run, and ends the run at the
// first stage clear once the result screen has run when asked.
#include "Bots/AutoPlayer.h"
#include "Bots/ClearWatcher.h"

namespace Engine {
class Application;
}

namespace Bots {

class AutoPlayRun {
public:
    struct Options {
        bool autoplay = false;      // --autoplay
        bool untilClear = false;    // --until-clear
        bool printProgress = false; // progress lines (Install: headless autoplay runs)
    };

    static constexpr double PROGRESS_SECONDS = 5.0;

    explicit AutoPlayRun(const Options& options);

    // Runs a run of these options after every frame of the application.
    static void Install(Engine::Application& app, Options options);

    // The work after one frame; false ends the run.
    bool OnFrame();

    const ClearWatcher& Clears() const { return m_Clears; }
    const AutoPlayer& Player() const { return m_Player; }

private:
    void PrintProgress(double now);

    Options m_Options;
    ClearWatcher m_Clears;
    AutoPlayer m_Player;
    double m_NextProgressAt = PROGRESS_SECONDS;
};

} // namespace Bots
