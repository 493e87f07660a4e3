#pragma once
// The command line's tools around the stage: --check, --map FILE, --watch, --record FILE and
// --replay FILE, parsed here and set up around the engine's loop.
#include "engine/app/Application.h"

#include <memory>
#include <string>
#include <vector>

namespace Tools {

class SessionFile;

struct ToolOptions {
    bool check = false;
    std::string mapPath;
    bool watch = false;
    std::string recordPath;
    std::string replayPath;

    // The help lines of these options.
    static const char* Help();
    // Takes the option at args[i] (and its value) when it is one of these: 1 taken, 0 not one of
    // these, -1 taken but wrong (the reason printed).
    int Parse(const std::vector<std::string>& args, size_t& i);
};

class ToolRun {
public:
    // Before the application is built: a replay sets the run up as recorded. False when the run
    // cannot go ahead (an error line says why).
    bool Prepare(const ToolOptions& tools, Engine::ApplicationOptions& options, bool autoplay);
    // Live reload, recording, replay; the handlers stay connected while this run lives.
    bool Install(Engine::Application& app);
    // The exit code once the run is over: a replay that drifted or ended differently fails.
    int ExitCode(int runCode) const;

private:
    ToolOptions m_Tools;
    std::shared_ptr<const SessionFile> m_Replay;
    std::shared_ptr<bool> m_ReplayHeld;
    std::vector<Engine::Connection> m_Connections;
};

} // namespace Tools
