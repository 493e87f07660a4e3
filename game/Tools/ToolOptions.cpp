/*
 * Turns the command line's tool options into settings and carries them through a run of the game.
 * ToolOptions parses and checks them; ToolRun keeps a copy and acts on it in stages: Prepare,
 * PrepareDataFolder, Install and, after the run, ExitCode. Each stage relies on what the one
 * before left behind, above all m_Replay, which marks the run as a replay. The exit handler
 * reports back through the shared m_Outcome, which ExitCode reads.
 */
#include "Tools/ToolOptions.h"

#include "Tools/LiveReload.h"
#include "Tools/OutputFile.h"
#include "Tools/Session.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Paths.h"

#include <cstdio>
#include <utility>

namespace Tools {

const char* ToolOptions::Help() {
    return R"(
Tools around the stage:
  --check             load every scene, template, tuning asset and the object table, check them
                      against each other, let the bot play the stage to its clear; exit 0 only
                      when all is well (each fault one line)
  --map FILE.png      draw a top-down map of the stage for designers
  --watch             apply saved tuning assets and object table edits while the game runs
                      (always on in Debug builds); F5 reloads an edited scene
  --record FILE       write what the player does, frame by frame, to FILE (JSON lines): touches,
                      keys, pad buttons and the back key as the game reads them
  --replay FILE       play a recorded session back and compare its end with the recording's; it
                      plays in a new folder of its own, removed afterwards (never the player's),
                      with the recorded seed, screen size and save; with --data-dir DIR it plays
                      in DIR instead and keeps what it wrote there, but refuses a DIR that holds
                      a save
  --replay-over-save  with --replay and --data-dir: replay over the save in DIR, which is kept
                      first as savedata.json.before-replay
  --report FILE       write a JSON report of the run to FILE at exit
Files the tools write (--record, --report, --map) replace FILE whole through a temporary and a
rename; one of the game's files in the data folder (the save, the settings, the lock, their
copies, its caches), a link, a folder, a FIFO or a device is refused before the run with exit
status 2. A replay that ends otherwise than its recording, or a recording or
report that could not be written, exits with status 1.
)";
}

// Leaves `i` on the last argument it consumed, so the caller still has to step past it. With
// {"--map", "a.png"} and i = 0, mapPath becomes "a.png", i becomes 1 and the result is 1. An
// option given twice keeps its later value.
int ToolOptions::Parse(const std::vector<std::string>& args, size_t& i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "blocktown: %s needs a value (see --help)\n", a.c_str());
            return -1;
        }
        out = args[++i];
        return 1;
    };
    if (a == "--check") {
        check = true;
        return 1;
    }
    if (a == "--watch") {
        watch = true;
        return 1;
    }
    if (a == "--map")
        return value(mapPath);
    if (a == "--record")
        return value(recordPath);
    if (a == "--replay")
        return value(replayPath);
    if (a == "--replay-over-save") {
        replayOverSave = true;
        return 1;
    }
    if (a == "--report")
        return value(reportPath);
    return 0;
}

bool ToolOptions::CheckOutputs(const Engine::ApplicationOptions& options) const {
    // An empty dataDir stands for the player's default folder. Prepare has not yet made a replay's
    // own folder at this point, so a replay without --data-dir is checked against the default one.
    const std::filesystem::path dataFolder = options.dataDir.empty()
                                                 ? Engine::Paths::DefaultPersistentDataPath("blocktown")
                                                 : std::filesystem::path(options.dataDir);
    // Faults are gathered rather than returned at once, so that one run shows them all.
    bool ok = true;
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--record", &recordPath}, {"--report", &reportPath}, {"--map", &mapPath}};
    for (const auto& [option, path] : outputs) {
        if (path->empty())
            continue;
        if (const std::string why = OutputFile::Refusal(*path, dataFolder); !why.empty()) {
            Engine::Log::Error("{} {}: not written there: {}", option, *path, why);
            ok = false;
        }
    }
    if (!recordPath.empty() && !replayPath.empty()) {
        Engine::Log::Error("--record and --replay cannot go together");
        ok = false;
    }
    if (replayOverSave && (replayPath.empty() || options.dataDir.empty())) {
        Engine::Log::Error("--replay-over-save goes with --replay and --data-dir");
        ok = false;
    }
    return ok;
}

ToolRun::~ToolRun() {
    // Set only when Prepare made the folder itself, so a folder named with --data-dir is never
    // removed here.
    if (m_ReplayFolder.empty())
        return;
    std::error_code ec;
    // The overload with an error code reports a failure instead of throwing, which a destructor
    // must not let out.
    std::filesystem::remove_all(m_ReplayFolder, ec);
    if (ec)
        Engine::Log::Warning("replay: its folder {} could not be removed: {}", m_ReplayFolder.string(),
                             ec.message());
}

bool ToolRun::Prepare(const ToolOptions& tools, Engine::ApplicationOptions& options, bool autoplay) {
    m_Tools = tools;
    // The application writes the report at the end of the run, through the safe file's temporary.
    options.reportPath = m_Tools.reportPath;
#ifndef NDEBUG
    // Changes this run's own copy; the caller's options stay as parsed.
    m_Tools.watch = true;
#endif
    if (!m_Tools.replayPath.empty()) {
        if (autoplay) {
            Engine::Log::Error("--replay plays the recorded input; it cannot go with --autoplay");
            return false;
        }
        // Fills m_Replay, which PrepareDataFolder and Install test later to see whether this is a
        // replay.
        if (!Session::PrepareReplay(m_Tools.replayPath, m_Tools.seedGiven, options, m_Replay))
            return false;
        if (options.dataDir.empty()) {
            m_ReplayFolder = Session::MakeReplayFolder();
            if (m_ReplayFolder.empty())
                return false;
            // PrepareDataFolder must be given these same options, since it places the recorded
            // save in this folder.
            options.dataDir = m_ReplayFolder.string();
        }
    }
    // Only a recording sets this here; the settings of a replay are left to PrepareReplay.
    if (!m_Tools.recordPath.empty())
        options.fixedFrames = true;
    return true;
}

bool ToolRun::PrepareDataFolder(const Engine::ApplicationOptions& options) {
    // Without a replay the folder is not touched and the answer is true.
    return !m_Replay || Session::PlaceRecordedSave(*m_Replay, options.dataDir, m_Tools.replayOverSave);
}

bool ToolRun::Install(Engine::Application& app) {
    Engine::World& world = app.GetWorld();
    SessionRecorder* recorder = nullptr;
    SessionReplayer* replayer = nullptr;
    if (!m_Tools.recordPath.empty()) {
        recorder = &SessionRecorder::AddTo(world);
        // Fails before any handler is connected, so a recording that cannot be opened leaves
        // nothing to run at exit.
        if (!recorder->Open(m_Tools.recordPath, Session::CurrentHeader(app.Options())))
            return false;
    }
    if (m_Replay) {
        Session::CheckReplayAssets(*m_Replay);
        replayer = &SessionReplayer::AddTo(world);
        replayer->Start(m_Replay);
    }
    // The handler outlives this call, so it copies the two pointers and shares the outcome. Both
    // components must still exist when the exit signal fires. CheckOutputs refuses --record with
    // --replay, so after it has passed at most one of the pointers is set.
    m_Connections.push_back(
        app.OnExit().Connect([recorder, replayer, outcome = m_Outcome](const nlohmann::json& run) {
            if (recorder && !recorder->Finish(run))
                outcome->written = false;
            if (replayer)
                outcome->replayHeld = replayer->Finish(run);
        }));
    if (m_Tools.watch) {
        // Shared so that the handler's copy keeps the watcher alive after Install returns, the
        // same one being polled on each frame.
        auto watch = std::make_shared<LiveReload>();
        m_Connections.push_back(app.OnFrame().Connect([watch] {
            // Read from the frame's input, so that a recorded reload replays.
            if (Engine::Input::KeyPressed(LiveReload::RELOAD_KEY))
                LiveReload::ReloadScene();
            watch->Poll();
        }));
    }
    return true;
}

// A failure of the run itself keeps its own code: with a replay that drifted, 0 becomes 1 but 3
// stays 3. Both flags start true, so the answer counts only after the exit handler has run.
int ToolRun::ExitCode(int runCode) const {
    if (!m_Outcome->replayHeld || !m_Outcome->written)
        return runCode == 0 ? 1 : runCode;
    return runCode;
}

} // namespace Tools
