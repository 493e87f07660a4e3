#include "Tools/ToolOptions.h"

#include "Tools/LiveReload.h"
#include "Tools/Session.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <cstdio>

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
  --record FILE       write what the player does, frame by frame, to FILE (JSON lines)
  --replay FILE       play a recorded session back and compare its end with the recording's
)";
}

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
    return 0;
}

bool ToolRun::Prepare(const ToolOptions& tools, Engine::ApplicationOptions& options, bool autoplay) {
    m_Tools = tools;
#ifndef NDEBUG
    m_Tools.watch = true;
#endif
    if (!m_Tools.recordPath.empty() && !m_Tools.replayPath.empty()) {
        Engine::Log::Error("--record and --replay cannot go together");
        return false;
    }
    if (!m_Tools.replayPath.empty()) {
        if (autoplay) {
            Engine::Log::Error("--replay plays the recorded touches; it cannot go with --autoplay");
            return false;
        }
        if (!Session::PrepareReplay(m_Tools.replayPath, options, m_Replay))
            return false;
    }
    if (!m_Tools.recordPath.empty())
        options.fixedFrames = true;
    return true;
}

bool ToolRun::Install(Engine::Application& app) {
    Engine::World& world = app.GetWorld();
    // Both join the frame after the engine's systems, so they see (and replace) the touches the
    // input system built.
    if (!m_Tools.recordPath.empty()) {
        auto& recorder = world.AddSystem<SessionRecorder>();
        world.Schedule(Engine::FramePhase::BeginFrame, {&recorder});
        world.Schedule(Engine::FramePhase::EndOfFrame, {&recorder});
        if (!recorder.Open(m_Tools.recordPath, Session::CurrentHeader(app.Options())))
            return false;
        m_Connections.push_back(
            app.OnExit().Connect([&recorder](const nlohmann::json& report) { recorder.Finish(report); }));
    }
    if (m_Replay) {
        Session::CheckReplayAssets(*m_Replay);
        auto& replayer = world.AddSystem<SessionReplayer>();
        world.Schedule(Engine::FramePhase::BeginFrame, {&replayer});
        world.Schedule(Engine::FramePhase::EndOfFrame, {&replayer});
        replayer.Start(m_Replay);
        auto held = std::make_shared<bool>(false);
        m_ReplayHeld = held;
        m_Connections.push_back(app.OnExit().Connect(
            [&replayer, held](const nlohmann::json& report) { *held = replayer.Finish(report); }));
    }
    if (m_Tools.watch) {
        auto watch = std::make_shared<LiveReload>();
        m_Connections.push_back(app.OnKeyDown().Connect([](const std::string& key) {
            if (key == LiveReload::RELOAD_KEY)
                LiveReload::ReloadScene();
        }));
        m_Connections.push_back(app.OnFrame().Connect([watch] { watch->Poll(); }));
    }
    return true;
}

int ToolRun::ExitCode(int runCode) const {
    if (m_ReplayHeld && !*m_ReplayHeld)
        return runCode == 0 ? 1 : runCode;
    return runCode;
}

} // namespace Tools
