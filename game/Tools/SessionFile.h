#pragma once
// A recorded session as JSON lines. The first line says how the run was set up, each further line
// is one frame (the input the game read in it and the stage's digest after it), and the last line
// carries the run's exit report:
//
//   {"session": 2, "version": "0.1", "seed": 1, "frame_rate": 60, "assets": "<digest>",
//    "width": 720, "height": 1280, "scene": 0, "panel": 0, "save": "<save file text>" | null}
//   {"f": 0, "t": [[finger, phase, x, y, dx, dy], ...], "b": 1, "k": ["Return"], "n": 2, "c": 1,
//    "s": "<digest>"}
//   {"end": {"frames": 5400, "report": {...}}}
//
// Phases: 0 began, 1 moved, 2 stationary, 3 ended, 4 canceled; positions in pixels from the
// bottom left. "b" (the back key went down) and "k" (the keys and pad buttons that went down, by
// name), "n" (a step through an open panel: 1 up, 2 down, 3 left, 4 right) and "c" (its confirm
// went down) appear only in frames that have them; "panel" is the panel opened at start (--open-panel:
// 0 none, 1 pause, 2 settings). Format 1 files have none of them. The reader takes any
// bytes: whatever is not a session is one error line. A last line without its line break (a run
// cut short while writing) is dropped whole, and `cutLine` names it.
#include "engine/input/Input.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Tools {

class SessionFile {
public:
    static constexpr int FORMAT = 2;
    static constexpr const char* PROGRAM_VERSION = "0.1";
    // Limits the reader holds any file to.
    static constexpr std::size_t MAX_BYTES = 512u * 1024u * 1024u;
    static constexpr std::size_t MAX_LINE = 1u << 20;
    static constexpr int MAX_DEPTH = 8;
    static constexpr int MAX_TOUCHES = 16;
    static constexpr int MAX_KEYS = 16;
    static constexpr std::size_t MAX_KEY_NAME = 64;
    static constexpr long long MAX_FRAMES = 100'000'000;

    struct Header {
        std::string version;
        std::uint64_t seed = 1;
        int frameRate = 60;
        std::string assets;
        int width = 720;
        int height = 1280;
        int scene = 0;
        int panel = 0;
        std::optional<std::string> save;
    };
    struct Frame {
        std::vector<Engine::Touch> touches;
        bool back = false;
        std::vector<std::string> keys;
        std::string stage;
        Engine::NavigationMove step = Engine::NavigationMove::None;
        bool confirm = false;
    };

    Header header;
    std::vector<Frame> frames;
    // The recorded run's exit report; none when the recording stopped before its end.
    std::optional<nlohmann::json> report;
    // The number of the last line when it was cut short and dropped; 0 when every line is whole.
    long long cutLine = 0;

    static nlohmann::json HeaderLine(const Header& header);
    static nlohmann::json FrameLine(long long index, const Frame& frame);
    static nlohmann::json EndLine(long long frames, const nlohmann::json& report);

    // False with `error` set to one line naming the file, the line number and what is wrong.
    static bool Read(const std::string& path, SessionFile& out, std::string& error);
    static bool Parse(const std::string& text, const std::string& name, SessionFile& out, std::string& error);

    // The report without what differs between two runs of the same play (wall-clock time).
    static nlohmann::json Comparable(const nlohmann::json& report);
};

} // namespace Tools
