/*
 * Records a run's input frame by frame and plays it back, checking that the stage takes the same
 * course. The recorder writes a header, one line per frame and an end line holding the final
 * report; the replayer feeds those frames in and compares stage digests, then reports. Both gather
 * or set input in BeginFrame and deal with the stage in EndOfFrame, so one frame number covers an
 * input and its result. The Session functions do the work around a run: they describe the starting
 * state for the header, turn a recording into run options, and put the recorded save in place.
 */
#include "Tools/Session.h"

#include "Games/Saves/SaveDataManager.h"
#include "Games/Scenes/MainGame/UIs/GameMenuUI.h"
#include "Libraries/Files/KeptFile.h"
#include "Tools/Digest.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace Tools {

using Games::Scenes::MainGame::UIs::GameMenuUI;
using Libraries::Files::AtomicFile;
using Libraries::Files::KeptFile;

// The header has to be the first line, so it is appended right after opening. The file is finished
// only by the Commit in Finish.
bool SessionRecorder::Open(const std::string& path, const SessionFile::Header& header) {
    m_Path = path;
    std::string error;
    if (!m_Out.Open(path, error) || !m_Out.Append(SessionFile::HeaderLine(header).dump() + "\n")) {
        Engine::Log::Error("record: {} could not be written: {}", path, error);
        return false;
    }
    return true;
}

// The same recorder is scheduled twice because a frame's line needs both halves: the input before
// the frame and the stage after it.
SessionRecorder& SessionRecorder::AddTo(Engine::World& world) {
    auto& recorder = world.AddSystem<SessionRecorder>();
    world.Schedule(Engine::FramePhase::BeginFrame, {&recorder});
    world.Schedule(Engine::FramePhase::EndOfFrame, {&recorder});
    return recorder;
}

void SessionRecorder::BeginFrame() {
    // Starts from an empty record so that nothing from the frame before carries over.
    m_Input = {};
    // More touches or keys in one frame than a session holds cannot come from a hand; the rest
    // are dropped, so that the file stays one the reader takes.
    for (int i = 0; i < std::min(Engine::Input::TouchCount(), SessionFile::MAX_TOUCHES); ++i)
        m_Input.touches.push_back(Engine::Input::GetTouch(i));
    m_Input.back = Engine::Input::BackPressed();
    const std::vector<std::string>& keys = Engine::Input::PressedKeys();
    m_Input.keys.assign(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(
                                                         keys.size(), SessionFile::MAX_KEYS)));
    // Runs after the cap, so a frame can end up with fewer than MAX_KEYS names even when more keys
    // were pressed.
    std::erase_if(m_Input.keys,
                  [](const std::string& k) { return k.empty() || k.size() > SessionFile::MAX_KEY_NAME; });
    m_Input.step = Engine::Input::Navigation();
    m_Input.confirm = Engine::Input::SubmitPressed();
}

void SessionRecorder::EndOfFrame() {
    if (!m_Out.IsOpen())
        return;
    // Taken after the frame has run, so the digest shows the effect of the input stored beside it.
    m_Input.stage = Digest::Stage();
    // Frames count from 0, and after the increment m_Frame is the number of frames recorded: after
    // frames 0, 1 and 2 the end line in Finish gets 3.
    m_Out.Append(SessionFile::FrameLine(m_Frame++, m_Input).dump() + "\n");
}

bool SessionRecorder::Finish(const nlohmann::json& report) {
    if (!m_Out.IsOpen())
        return false;
    m_Out.Append(SessionFile::EndLine(m_Frame, report).dump() + "\n");
    std::string error;
    if (!m_Out.Commit(error)) {
        Engine::Log::Error("record: {} could not be written to the end: {}", m_Path, error);
        return false;
    }
    Engine::Log::Info("record: {} frames written to {}", m_Frame, m_Path);
    return true;
}

SessionReplayer& SessionReplayer::AddTo(Engine::World& world) {
    auto& replayer = world.AddSystem<SessionReplayer>();
    world.Schedule(Engine::FramePhase::BeginFrame, {&replayer});
    world.Schedule(Engine::FramePhase::EndOfFrame, {&replayer});
    return replayer;
}

// Overwrites the input state with the recorded one. m_Frame stays as it is here; EndOfFrame still
// needs it to find the digest of the same frame.
void SessionReplayer::BeginFrame() {
    if (m_Session && m_Frame < static_cast<long long>(m_Session->frames.size())) {
        const SessionFile::Frame& frame = m_Session->frames[static_cast<size_t>(m_Frame)];
        Engine::Input::SetTouches(frame.touches);
        Engine::Input::SetBackPressed(frame.back);
        Engine::Input::SetPressedKeys(frame.keys);
        Engine::Input::SetNavigation(frame.step, frame.confirm);
    } else {
        // Past the last recorded frame, or without a session, the input is cleared; otherwise the
        // last touches and keys would stay held.
        Engine::Input::ClearTouches();
        Engine::Input::SetBackPressed(false);
        Engine::Input::SetPressedKeys({});
        Engine::Input::SetNavigation(Engine::NavigationMove::None, false);
    }
}

void SessionReplayer::EndOfFrame() {
    if (!m_Session || m_Frame >= static_cast<long long>(m_Session->frames.size()))
        return;
    // Only the first difference is reported, since later frames build on it. Once m_FirstDrift is
    // set, the short circuit also spares the digest. At 60 frames per second a drift at frame 90
    // is logged as 1.50 s.
    if (m_FirstDrift < 0 && Digest::Stage() != m_Session->frames[static_cast<size_t>(m_Frame)].stage) {
        m_FirstDrift = m_Frame;
        Engine::Log::Error("replay: the stage first differs from the recording at frame {} ({:.2f} s)",
                           m_Frame, static_cast<double>(m_Frame) / m_Session->header.frameRate);
    }
    ++m_Frame;
}

// True means no drift was seen and, where the recording was played to its end and has a report,
// that the reports agree too. A replay stopped early or a recording without an end line is judged
// by the drift alone.
bool SessionReplayer::Finish(const nlohmann::json& report) {
    if (!m_Session)
        return false;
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
    // Both sides go through the same reduction, so that only what Comparable keeps can make them
    // differ.
    const nlohmann::json mine = SessionFile::Comparable(report);
    const nlohmann::json theirs = SessionFile::Comparable(*m_Session->report);
    if (mine == theirs && m_FirstDrift < 0) {
        Engine::Log::Info("replay: {} frames, the same report as the recording: {}", m_Frame, mine.dump());
        return true;
    }
    // Lists the recording's keys that are absent or different here. `contains` has to come first,
    // because indexing a const json object with an absent key is undefined.
    for (auto it = theirs.begin(); it != theirs.end(); ++it)
        if (!mine.contains(it.key()) || mine[it.key()] != it.value())
            Engine::Log::Error("replay: report key {} is {}, the recording has {}", it.key(),
                               mine.contains(it.key()) ? mine[it.key()].dump() : "missing",
                               it.value().dump());
    // Also covers a key that only this run's report has, which the loop above does not name. After
    // a drift the error from EndOfFrame already tells of the failure.
    if (m_FirstDrift < 0 && mine != theirs)
        Engine::Log::Error("replay: the report differs from the recording");
    return false;
}

namespace {

// The first character is dropped because a leading slash would make the right side absolute, and
// `/` would then discard the folder.
std::filesystem::path SavePath(const std::filesystem::path& folder) {
    return folder / std::string(Games::Saves::SaveDataManager::FILE_PATH).substr(1);
}

} // namespace

// Reads the save as it lies on disk at the time of the call, so it belongs before the run can
// change it.
SessionFile::Header Session::CurrentHeader(const Engine::ApplicationOptions& options) {
    SessionFile::Header h;
    h.version = SessionFile::PROGRAM_VERSION;
    h.seed = options.seed;
    h.frameRate = 60;
    h.assets = Digest::Assets();
    h.width = options.width;
    h.height = options.height;
    h.scene = options.firstScene;
    h.panel = static_cast<int>(GameMenuUI::PanelAtStart());
    const std::string save = SavePath(Engine::Paths::PersistentDataPath()).string();
    std::string text, reason;
    switch (KeptFile::Read(save, text, reason, Games::Saves::SaveDataManager::MAX_FILE_BYTES)) {
    case KeptFile::ReadResult::Read:
        h.save = std::move(text);
        break;
    // No save is an ordinary start: h.save stays empty, and PlaceRecordedSave then makes sure the
    // replay has none either.
    case KeptFile::ReadResult::Missing:
        break;
    case KeptFile::ReadResult::NotOurs:
    case KeptFile::ReadResult::Unreadable:
        Engine::Log::Warning("record: the save {} is not read ({}); the recording starts without one", save,
                             reason);
        break;
    }
    return h;
}

// On a failed read `options` and `out` stay untouched. Otherwise the recorded seed, size, scene
// and panel replace the given ones; differences in version or seed only warn.
bool Session::PrepareReplay(const std::string& path, bool seedGiven, Engine::ApplicationOptions& options,
                            std::shared_ptr<const SessionFile>& out) {
    auto session = std::make_shared<SessionFile>();
    std::string error;
    if (!SessionFile::Read(path, *session, error)) {
        Engine::Log::Error("replay: {}", error);
        return false;
    }
    const SessionFile::Header& h = session->header;
    if (h.version != SessionFile::PROGRAM_VERSION)
        Engine::Log::Warning("replay: recorded by version {}, this is version {}; the replay may drift",
                             h.version, SessionFile::PROGRAM_VERSION);
    if (session->cutLine > 0)
        Engine::Log::Warning("replay: {}: line {} is cut short and left out; the recording ends there, after "
                             "frame {}, without its end line",
                             path, session->cutLine, session->frames.size());
    if (seedGiven && options.seed != h.seed)
        Engine::Log::Warning("replay: --seed {} is not used; a replay runs with the recorded seed {}",
                             options.seed, h.seed);
    options.seed = h.seed;
    options.width = h.width;
    options.height = h.height;
    options.firstScene = h.scene;
    GameMenuUI::SetPanelAtStart(static_cast<GameMenuUI::Panel>(h.panel));
    // --frames may stop a replay early; it never runs past the recording.
    const auto recorded = static_cast<long long>(session->frames.size());
    // A negative count means no limit was given. With 600 recorded frames, -1 gives 600, 200 stays
    // 200 and 1000 becomes 600.
    options.frames = options.frames < 0 ? recorded : std::min(options.frames, recorded);
    options.fixedFrames = true;
    Engine::Log::Info("replay: {} frames recorded with seed {}", session->frames.size(), h.seed);
    out = std::move(session);
    return true;
}

std::filesystem::path Session::MakeReplayFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "blocktown-replay-XXXXXX").string();
    // mkdtemp creates the folder and replaces the X's in `pattern` with its real name, which is
    // why the string must be writable and is returned afterwards. An empty path means failure.
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        Engine::Log::Error("replay: no folder of its own could be made in {}: {}",
                           std::filesystem::temp_directory_path(ec).string(), std::strerror(errno));
        return {};
    }
    return pattern;
}

// Makes the folder's save match the recording's start. An existing save is replaced only with
// `overSave`, and only after a copy has been written.
bool Session::PlaceRecordedSave(const SessionFile& session, const std::filesystem::path& folder,
                                bool overSave) {
    const std::string save = SavePath(folder).string();
    std::string text, reason, error;
    const KeptFile::ReadResult there =
        KeptFile::Read(save, text, reason, Games::Saves::SaveDataManager::MAX_FILE_BYTES);
    // A file that is there but cannot be read counts as a save too, and is not replaced even with
    // `overSave`, because no copy of it could be kept.
    if (there != KeptFile::ReadResult::Missing) {
        if (!overSave) {
            Engine::Log::Error("replay: {} holds a save, which a replay does not touch; leave out --data-dir "
                               "to replay in a folder of its own, or add --replay-over-save",
                               folder.string());
            return false;
        }
        if (there != KeptFile::ReadResult::Read) {
            Engine::Log::Error("replay: the save {} is left alone: {}", save, reason);
            return false;
        }
        // The copy is written before the save is touched, so a failure here leaves the save as it
        // was.
        const std::string copy = save + BEFORE_REPLAY_SUFFIX;
        if (!AtomicFile::Write(copy, text, error)) {
            Engine::Log::Error("replay: the save {} is left alone: no copy could be kept: {}", save, error);
            return false;
        }
        Engine::Log::Info("replay: the save {} is kept as {}", save, copy);
    }
    // A recording that holds a save gets it written here. One that began without a save needs an
    // existing one removed, or the replay would start from other progress.
    if (session.header.save) {
        if (!AtomicFile::Write(save, *session.header.save, error)) {
            Engine::Log::Error("replay: the recorded save could not be put in {}: {}", folder.string(),
                               error);
            return false;
        }
    } else if (there != KeptFile::ReadResult::Missing && ::unlink(save.c_str()) != 0) {
        Engine::Log::Error("replay: the save {} could not be removed: {}", save, std::strerror(errno));
        return false;
    }
    return true;
}

// A difference only warns, and the replay goes on; if the assets do matter, the stage digests show
// where.
void Session::CheckReplayAssets(const SessionFile& session) {
    const std::string assets = Digest::Assets();
    if (session.header.assets != assets)
        Engine::Log::Warning(
            "replay: the assets differ from the recorded run's (digest {} here, {} recorded); "
            "the replay may drift",
            assets, session.header.assets);
}

} // namespace Tools
