/*
 * Records a run's touches and stage digests to a session file, and plays such a file back against
 * the game. The recorder writes the header in Open, one line per EndOfFrame and the report in
 * Finish, in that order. PrepareReplay rewrites the application options, so it has to run before
 * they are used; the replayer then sets touches in BeginFrame and compares digests in EndOfFrame.
 * Both sides pair touches with digests through a frame counter that starts at 0.
 */
#include "Tools/Session.h"

#include "Games/Saves/SaveDataManager.h"
#include "Tools/Digest.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Paths.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <random>

namespace Tools {

bool SessionRecorder::Open(const std::string& path, const SessionFile::Header& header) {
    m_Path = path;
    // Binary keeps each line end a single byte on every platform; trunc drops an earlier recording
    // at the same path.
    m_Out.open(path, std::ios::trunc | std::ios::binary);
    if (!m_Out) {
        Engine::Log::Error("record: {} could not be written", path);
        return false;
    }
    m_Out << SessionFile::HeaderLine(header).dump() << '\n';
    return true;
}

void SessionRecorder::BeginFrame() {
    // Copied as the frame begins, so the line EndOfFrame writes holds the input the frame started
    // with.
    m_Touches.clear();
    for (int i = 0; i < Engine::Input::TouchCount(); ++i)
        m_Touches.push_back(Engine::Input::GetTouch(i));
}

void SessionRecorder::EndOfFrame() {
    if (m_Out)
        m_Out << SessionFile::FrameLine(m_Frame++, m_Touches, Digest::Stage()).dump() << '\n';
}

void SessionRecorder::Finish(const nlohmann::json& report) {
    if (!m_Out)
        return;
    m_Out << SessionFile::EndLine(m_Frame, report).dump() << '\n';
    // The last lines may still sit in the buffer; flushing first lets the test below see a write
    // that fails only now, as on a full disk.
    m_Out.flush();
    if (m_Out)
        Engine::Log::Info("record: {} frames written to {}", m_Frame, m_Path);
    else
        Engine::Log::Error("record: {} could not be written to the end", m_Path);
}

void SessionReplayer::BeginFrame() {
    // Past the last recorded frame the touches are cleared, so the last recorded ones do not stay
    // held down.
    if (m_Session && m_Frame < static_cast<long long>(m_Session->frames.size()))
        Engine::Input::SetTouches(m_Session->frames[static_cast<size_t>(m_Frame)].touches);
    else
        Engine::Input::ClearTouches();
}

void SessionReplayer::EndOfFrame() {
    if (!m_Session || m_Frame >= static_cast<long long>(m_Session->frames.size()))
        return;
    // Once a drift is noted no further digest is computed or compared. At 60 frames a second, a
    // drift at frame 90 is logged as 1.50 s.
    if (m_FirstDrift < 0 && Digest::Stage() != m_Session->frames[static_cast<size_t>(m_Frame)].stage) {
        m_FirstDrift = m_Frame;
        Engine::Log::Error("replay: the stage first differs from the recording at frame {} ({:.2f} s)",
                           m_Frame, static_cast<double>(m_Frame) / m_Session->header.frameRate);
    }
    ++m_Frame;
}

bool SessionReplayer::Finish(const nlohmann::json& report) {
    if (!m_Session)
        return false;
    // A replay stopped early by a frame limit still passes when no frame drifted.
    if (m_Frame < static_cast<long long>(m_Session->frames.size())) {
        Engine::Log::Warning("replay: stopped at frame {} of {}; no report to compare", m_Frame,
                             m_Session->frames.size());
        return m_FirstDrift < 0;
    }
    if (!m_Session->report) {
        Engine::Log::Warning(
            "replay: the recording has no end line (it stopped early); no report to compare");
        return m_FirstDrift < 0;
    }
    const nlohmann::json mine = SessionFile::Comparable(report);
    const nlohmann::json theirs = SessionFile::Comparable(*m_Session->report);
    if (mine == theirs && m_FirstDrift < 0) {
        Engine::Log::Info("replay: {} frames, the same report as the recording: {}", m_Frame, mine.dump());
        return true;
    }
    // Walks the recording's keys, so a key that only this run has is not named here; the line
    // after the loop covers that case when no drift was logged.
    for (auto it = theirs.begin(); it != theirs.end(); ++it)
        if (!mine.contains(it.key()) || mine[it.key()] != it.value())
            Engine::Log::Error("replay: report key {} is {}, the recording has {}", it.key(),
                               mine.contains(it.key()) ? mine[it.key()].dump() : "missing",
                               it.value().dump());
    if (m_FirstDrift < 0 && mine != theirs)
        Engine::Log::Error("replay: the report differs from the recording");
    return false;
}

SessionFile::Header Session::CurrentHeader(const Engine::ApplicationOptions& options) {
    SessionFile::Header h;
    h.version = SessionFile::PROGRAM_VERSION;
    h.seed = options.seed;
    h.frameRate = 60;
    h.assets = Digest::Assets();
    h.width = options.width;
    h.height = options.height;
    h.scene = options.firstScene;
    // substr(1) drops the first character of FILE_PATH: with a leading separator the right side
    // would count as absolute, and operator/ would discard the data folder.
    const std::filesystem::path save =
        Engine::Paths::PersistentDataPath() / std::string(Games::Saves::SaveDataManager::FILE_PATH).substr(1);
    std::ifstream in(save, std::ios::binary);
    // A save file that does not open leaves h.save without a value, while an empty file gives an
    // empty string; HeaderLine writes null only for the former.
    if (in)
        h.save = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return h;
}

bool Session::PrepareReplay(const std::string& path, Engine::ApplicationOptions& options,
                            std::shared_ptr<const SessionFile>& out) {
    auto session = std::make_shared<SessionFile>();
    std::string error;
    // A failed read returns before options or out has been changed.
    if (!SessionFile::Read(path, *session, error)) {
        Engine::Log::Error("replay: {}", error);
        return false;
    }
    const SessionFile::Header& h = session->header;
    if (h.version != SessionFile::PROGRAM_VERSION)
        Engine::Log::Warning("replay: recorded by version {}, this is version {}; the replay may drift",
                             h.version, SessionFile::PROGRAM_VERSION);
    options.seed = h.seed;
    options.width = h.width;
    options.height = h.height;
    options.firstScene = h.scene;
    // --frames may stop a replay early; it never runs past the recording.
    const auto recorded = static_cast<long long>(session->frames.size());
    // With 5400 recorded frames, -1 gives 5400, 600 gives 600 and 9000 gives 5400.
    options.frames = options.frames < 0 ? recorded : std::min(options.frames, recorded);
    options.fixedFrames = true;
    if (options.dataDir.empty()) {
        std::random_device rd;
        // The random number keeps replays that run at the same time out of each other's folder.
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("blocktown-replay-" + std::to_string(rd()));
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        options.dataDir = dir.string();
    }
    const std::filesystem::path save = std::filesystem::path(options.dataDir) /
                                       std::string(Games::Saves::SaveDataManager::FILE_PATH).substr(1);
    std::error_code ec;
    // Removed even in a folder the caller named: a recording made without a save must also start
    // without one.
    std::filesystem::remove(save, ec);
    if (h.save)
        std::ofstream(save, std::ios::binary | std::ios::trunc) << *h.save;
    Engine::Log::Info("replay: {} frames recorded with seed {}", session->frames.size(), h.seed);
    out = std::move(session);
    return true;
}

void Session::CheckReplayAssets(const SessionFile& session) {
    const std::string assets = Digest::Assets();
    if (session.header.assets != assets)
        Engine::Log::Warning(
            "replay: the assets differ from the recorded run's (digest {} here, {} recorded); "
            "the replay may drift",
            assets, session.header.assets);
}

} // namespace Tools
