#pragma once
// --record and --replay: the input of every frame as the run reads it (touches, the back key, the
// keys and pad buttons that went down) and the stage's digest after it go to a session file as the
// run goes (Recorder); a replay feeds the recorded input back in place of the platform's, frame by
// frame, says where the stage first differs, and compares its exit report with the recorded one
// (Replayer). Both sit right behind the input system in the frame loop.
#include "Libraries/Files/AtomicFile.h"
#include "Tools/SessionFile.h"
#include "engine/app/Application.h"
#include "engine/core/System.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Tools {

class SessionRecorder : public Engine::System {
public:
    // Joins `world`'s frame after its own systems, so it sees the input the input system built.
    static SessionRecorder& AddTo(Engine::World& world);
    // False, with an error line, when the file cannot be written. The lines go to a temporary
    // beside it; the file itself is replaced only when the run ends (Finish).
    bool Open(const std::string& path, const SessionFile::Header& header);
    void BeginFrame() override;
    void EndOfFrame() override;
    // False, with an error line, when the recording could not be written whole.
    bool Finish(const nlohmann::json& report);

private:
    Libraries::Files::AtomicFile::Writer m_Out;
    std::string m_Path;
    SessionFile::Frame m_Input;
    long long m_Frame = 0;
};

class SessionReplayer : public Engine::System {
public:
    // Joins `world`'s frame after its own systems, so the input it hands over replaces theirs.
    static SessionReplayer& AddTo(Engine::World& world);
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
    static constexpr const char* BEFORE_REPLAY_SUFFIX = ".before-replay";

    // The header a recording of this run starts with (the save file as it is now included).
    static SessionFile::Header CurrentHeader(const Engine::ApplicationOptions& options);
    // Reads a replay and sets the run up as recorded: seed (a --seed given is overridden, with a
    // warning), screen size, first scene, the panel opened at start, frame count. Reports a different version
    // before the run starts, and a recording cut short. False, with the reason logged, when the file is no
    // session.
    static bool PrepareReplay(const std::string& path, bool seedGiven, Engine::ApplicationOptions& options,
                              std::shared_ptr<const SessionFile>& out);
    // A new, empty folder of the replay's own in the system's temporary folder; empty, with an
    // error line, when none can be made.
    static std::filesystem::path MakeReplayFolder();
    // Puts the recorded save (or none) in the folder the replay plays in. A save already there is
    // refused unless `overSave`: it is then kept as "savedata.json.before-replay" first. False,
    // with an error line, when the folder cannot be set up.
    static bool PlaceRecordedSave(const SessionFile& session, const std::filesystem::path& folder,
                                  bool overSave);
    // Once the asset folders are set: says so when they differ from the recorded run's.
    static void CheckReplayAssets(const SessionFile& session);
};

} // namespace Tools
