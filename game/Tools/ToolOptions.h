#pragma once
// The command line's tools around the stage: --check, --map FILE, --watch, --record FILE,
// --replay FILE and --report FILE, parsed here and set up around the engine's loop.
#include "engine/app/Application.h"

#include <filesystem>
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
    bool replayOverSave = false;
    std::string reportPath;
    // Set by the command line when it took --seed (a replay says that it uses the recorded one).
    bool seedGiven = false;

    // The help lines of these options.
    static const char* Help();
    // Takes the option at args[i] (and its value) when it is one of these: 1 taken, 0 not one of
    // these, -1 taken but wrong (the reason printed).
    int Parse(const std::vector<std::string>& args, size_t& i);
    // Before anything runs: every file the tools are to write may be written where it is asked
    // for (OutputFile), and the options go together. False, with an error line for each fault.
    bool CheckOutputs(const Engine::ApplicationOptions& options) const;
};

class ToolRun {
public:
    ToolRun() = default;
    // A replay's folder of its own is removed with it.
    ~ToolRun();
    ToolRun(const ToolRun&) = delete;
    ToolRun& operator=(const ToolRun&) = delete;

    // Before the data folder is locked, once CheckOutputs passed: hands the report's path to the
    // application, and a replay sets the run up as recorded and, without --data-dir, in a new
    // folder of its own (options.dataDir). False when the run cannot go ahead (an error line says
    // why).
    bool Prepare(const ToolOptions& tools, Engine::ApplicationOptions& options, bool autoplay);
    // Once the data folder is locked, before the application is built: a replay puts the recorded
    // save there. False when it cannot (an error line says why).
    bool PrepareDataFolder(const Engine::ApplicationOptions& options);
    // Live reload, recording, replay; the handlers stay connected while this run lives.
    bool Install(Engine::Application& app);
    // The exit code once the run is over: a replay that drifted or ended differently fails, and so
    // does a recording that could not be written (a report that could not be written already
    // failed the run).
    int ExitCode(int runCode) const;

private:
    ToolOptions m_Tools;
    std::shared_ptr<const SessionFile> m_Replay;
    std::filesystem::path m_ReplayFolder;
    // What the end of the run found; shared with the exit handler.
    struct Outcome {
        bool replayHeld = true;
        bool written = true;
    };
    std::shared_ptr<Outcome> m_Outcome = std::make_shared<Outcome>();
    std::vector<Engine::Connection> m_Connections;
};

} // namespace Tools
