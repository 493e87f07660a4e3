#pragma once
// --record and --replay: the touches of every frame and the stage's digest after it go to a
// session file as the run goes (Recorder); a replay feeds the recorded touches back in place of
// the platform's, frame by frame, says where the stage first differs, and compares its exit report
// with the recorded one (Replayer). Both sit right behind the input system in the frame loop.
#include "Tools/SessionFile.h"
#include "engine/app/Application.h"
#include "engine/core/System.h"

#include <fstream>
#include <memory>
#include <string>

namespace Tools {

class SessionRecorder : public Engine::System {
public:
    // False, with an error line, when the file cannot be written.
    bool Open(const std::string& path, const SessionFile::Header& header);
    void BeginFrame() override;
    void EndOfFrame() override;
    void Finish(const nlohmann::json& report);

private:
    std::ofstream m_Out;
    std::string m_Path;
    std::vector<Engine::Touch> m_Touches;
    long long m_Frame = 0;
};

class SessionReplayer : public Engine::System {
public:
    void Start(std::shared_ptr<const SessionFile> session) { m_Session = std::move(session); }
    void BeginFrame() override;
    void EndOfFrame() override;
    // Logs whether the run ended as the recording did; false when it did not.
    bool Finish(const nlohmann::json& report);
    long long FirstDrift() const { return m_FirstDrift; }

private:
    std::shared_ptr<const SessionFile> m_Session;
    long long m_Frame = 0;
    long long m_FirstDrift = -1;
};

class Session {
public:
    // The header a recording of this run starts with (the save file as it is now included).
    static SessionFile::Header CurrentHeader(const Engine::ApplicationOptions& options);
    // Reads a replay and sets the run up as recorded: seed, screen size, first scene, frame count,
    // a fresh data folder holding the recorded save. Reports a different version or different
    // before the run starts. False, with the reason logged, when the file is no session.
    static bool PrepareReplay(const std::string& path, Engine::ApplicationOptions& options,
                              std::shared_ptr<const SessionFile>& out);
    // Once the asset folders are set: says so when they differ from the recorded run's.
    static void CheckReplayAssets(const SessionFile& session);
};

} // namespace Tools
