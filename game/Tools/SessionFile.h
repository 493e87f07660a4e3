#pragma once
// A recorded session as JSON lines. The first line says how the run was set up, each further line
// is one frame (the touches the game saw and the stage's digest after the frame), and the last
// line carries the run's exit report:
//
//   {"session": 1, "version": "0.1", "seed": 1, "frame_rate": 60, "assets": "<digest>",
//    "width": 720, "height": 1280, "scene": 0, "save": "<save file text>" | null}
//   {"f": 0, "t": [[finger, phase, x, y, dx, dy], ...], "s": "<stage digest>"}
//   {"end": {"frames": 5400, "report": {...}}}
//
// Phases: 0 began, 1 moved, 2 stationary, 3 ended, 4 canceled; positions in pixels from the
// bottom left. The reader takes any bytes: whatever is not a session is one error line.
#include "engine/input/Input.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Tools {

class SessionFile {
public:
    static constexpr int FORMAT = 1;
    static constexpr const char* PROGRAM_VERSION = "0.1";
    // Limits the reader holds any file to.
    static constexpr std::size_t MAX_BYTES = 512u * 1024u * 1024u;
    static constexpr std::size_t MAX_LINE = 1u << 20;
    static constexpr int MAX_DEPTH = 8;
    static constexpr int MAX_TOUCHES = 16;
    static constexpr long long MAX_FRAMES = 100'000'000;

    struct Header {
        std::string version;
        std::uint64_t seed = 1;
        int frameRate = 60;
        std::string assets;
        int width = 720;
        int height = 1280;
        int scene = 0;
        std::optional<std::string> save;
    };
    struct Frame {
        std::vector<Engine::Touch> touches;
        std::string stage;
    };

    Header header;
    std::vector<Frame> frames;
    // The recorded run's exit report; none when the recording stopped before its end.
    std::optional<nlohmann::json> report;

    static nlohmann::json HeaderLine(const Header& header);
    static nlohmann::json FrameLine(long long index, const std::vector<Engine::Touch>& touches,
                                    const std::string& stage);
    static nlohmann::json EndLine(long long frames, const nlohmann::json& report);

    // False with `error` set to one line naming the file, the line number and what is wrong.
    static bool Read(const std::string& path, SessionFile& out, std::string& error);
    static bool Parse(const std::string& text, const std::string& name, SessionFile& out, std::string& error);

    // The report without what differs between two runs of the same play (wall-clock time).
    static nlohmann::json Comparable(const nlohmann::json& report);
};

} // namespace Tools
