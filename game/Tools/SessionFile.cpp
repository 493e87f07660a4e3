/*
 * Turns a recorded session into JSON lines and back. The writers build one JSON value per line,
 * while Read fetches the bytes of a file under the size limit and hands them to Parse, which sends
 * the first non-blank line to the header reader and later ones to the frame reader, unless they
 * carry an "end" key. The field checkers put the bare reason in `why` and return false; Parse adds
 * the file name and line number to it. Lines must come as header, frames counted from 0, end line.
 * After a failed parse `out` may hold what was read until then, so go by the result.
 */
#include "Tools/SessionFile.h"

#include "Libraries/Files/KeptFile.h"

#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace Tools {
namespace {

using Json = nlohmann::json;

// Deeper nesting than a session ever has is refused before the parser sees it.
bool WithinDepth(const std::string& line, int maxDepth) {
    // Counts the brackets open outside strings, so brackets inside the save text do not add up. A
    // frame's touches reach depth 3: the line's object, the "t" array and the touch itself.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : line) {
        if (inString) {
            // A backslash covers just the character after it. In "a\"[" the escaped quote does not
            // end the string, so the bracket after it is still text.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return false;
        } else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

// On failure `out` keeps its old value and `why` says what was wrong. A number written as 5.0 is
// refused too, because the parser holds it as a floating-point value.
bool Int(const Json& j, const char* key, long long lo, long long hi, long long& out, std::string& why) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) {
        why = fmt::format("\"{}\" must be a whole number", key);
        return false;
    }
    if (it->is_number_unsigned() ? it->get<std::uint64_t>() > static_cast<std::uint64_t>(hi)
                                 : (it->get<long long>() < lo || it->get<long long>() > hi)) {
        why = fmt::format("\"{}\" must lie between {} and {}", key, lo, hi);
        return false;
    }
    out = it->get<long long>();
    return true;
}

// Checks the type before the conversion, since get throws on a value that is no string.
bool Text(const Json& j, const char* key, std::string& out, std::string& why) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) {
        why = fmt::format("\"{}\" must be a string", key);
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ReadHeader(const Json& j, SessionFile::Header& h, std::string& why) {
    long long format = 0, rate = 0, w = 0, hgt = 0, scene = 0;
    if (!j.is_object() || !j.contains("session")) {
        why = "the first line is not a session header";
        return false;
    }
    // The wide limit lets a later format such as 3 through to the next check, whose message names
    // the formats that can be read.
    if (!Int(j, "session", 0, 1'000'000, format, why))
        return false;
    if (format < 1 || format > SessionFile::FORMAT) {
        why = fmt::format("session format {} is not a format this program reads (1 to {})", format,
                          SessionFile::FORMAT);
        return false;
    }
    // The seed may use all 64 unsigned bits, more than the signed result of Int can hold, so it is
    // checked here by hand. The parser holds negative numbers as signed, which is where the sign
    // test applies.
    auto seed = j.find("seed");
    if (seed == j.end() || !seed->is_number_integer() ||
        (!seed->is_number_unsigned() && seed->get<long long>() < 0)) {
        why = "\"seed\" must be a whole number of at least 0";
        return false;
    }
    h.seed = seed->get<std::uint64_t>();
    if (!Text(j, "version", h.version, why) || !Text(j, "assets", h.assets, why) ||
        !Int(j, "frame_rate", 1, 1000, rate, why) || !Int(j, "width", 64, 8192, w, why) ||
        !Int(j, "height", 64, 8192, hgt, why) || !Int(j, "scene", 0, 64, scene, why))
        return false;
    h.frameRate = static_cast<int>(rate);
    h.width = static_cast<int>(w);
    h.height = static_cast<int>(hgt);
    h.scene = static_cast<int>(scene);
    // Format 1 headers have no panel; Header's default of 0 stands for them.
    if (j.contains("panel")) {
        long long panel = 0;
        if (!Int(j, "panel", 0, 2, panel, why))
            return false;
        h.panel = static_cast<int>(panel);
    }
    // A missing key and null both leave `save` unset, which tells a run without a save apart from
    // one that had it.
    auto save = j.find("save");
    if (save != j.end() && !save->is_null()) {
        if (!save->is_string()) {
            why = "\"save\" must be a string or null";
            return false;
        }
        h.save = save->get<std::string>();
    }
    return true;
}

// Expects a newly built `frame`: touches and keys are appended, and a missing "b", "k", "n" or "c"
// leaves the default in place.
bool ReadFrame(const Json& j, long long expected, SessionFile::Frame& frame, std::string& why) {
    long long index = 0;
    if (!Int(j, "f", 0, SessionFile::MAX_FRAMES, index, why))
        return false;
    // Numbers may neither skip nor repeat: after frames 0 to 4 only 5 passes. A lost line would
    // otherwise hand all later input to the wrong frames.
    if (index != expected) {
        why = fmt::format("frame {} where frame {} was due", index, expected);
        return false;
    }
    if (!Text(j, "s", frame.stage, why))
        return false;
    auto touches = j.find("t");
    if (touches == j.end() || !touches->is_array() || touches->size() > SessionFile::MAX_TOUCHES) {
        why = fmt::format("\"t\" must be an array of at most {} touches", SessionFile::MAX_TOUCHES);
        return false;
    }
    for (const Json& t : *touches) {
        // Shape and types come first, because get throws on a wrong type and nothing here catches
        // it.
        if (!t.is_array() || t.size() != 6 || !t[0].is_number_integer() || !t[1].is_number_integer()) {
            why = "a touch must be [finger, phase, x, y, dx, dy]";
            return false;
        }
        Engine::Touch touch;
        const long long finger = t[0].get<long long>();
        const long long phase = t[1].get<long long>();
        // An unsigned number past the signed range turns negative in the conversion above, so the
        // tests against 0 refuse it as well. The phase must be bounded before it is cast to the
        // enum.
        if (finger < 0 || finger > 1'000'000 || phase < 0 || phase > 4) {
            why = "a touch's finger must be 0 or more and its phase 0 to 4";
            return false;
        }
        float v[4];
        for (int k = 0; k < 4; ++k) {
            const Json& n = t[static_cast<size_t>(k + 2)];
            // Tested as a double before narrowing, since a value like 1e300 does not fit a float.
            // The k + 2 skips finger and phase: k = 0 reads x, k = 3 reads dy.
            if (!n.is_number() || !std::isfinite(n.get<double>()) || std::abs(n.get<double>()) > 1e7) {
                why = "a touch's position and movement must be numbers within the screen's reach";
                return false;
            }
            v[k] = n.get<float>();
        }
        touch.fingerId = static_cast<int>(finger);
        touch.phase = static_cast<Engine::TouchPhase>(phase);
        touch.position = {v[0], v[1]};
        touch.deltaPosition = {v[2], v[3]};
        frame.touches.push_back(touch);
    }
    if (auto back = j.find("b"); back != j.end()) {
        if (!back->is_number_integer() || (*back != 0 && *back != 1)) {
            why = "\"b\" must be 0 or 1";
            return false;
        }
        frame.back = *back == 1;
    }
    if (auto keys = j.find("k"); keys != j.end()) {
        if (!keys->is_array() || keys->size() > SessionFile::MAX_KEYS) {
            why = fmt::format("\"k\" must be an array of at most {} key names", SessionFile::MAX_KEYS);
            return false;
        }
        for (const Json& k : *keys) {
            // get_ref looks at the string without a copy but throws on other types, so is_string
            // has to come first. The size counts bytes, not characters.
            if (!k.is_string() || k.get_ref<const std::string&>().empty() ||
                k.get_ref<const std::string&>().size() > SessionFile::MAX_KEY_NAME) {
                why = fmt::format("a key name must be a string of 1 to {} bytes", SessionFile::MAX_KEY_NAME);
                return false;
            }
            frame.keys.push_back(k.get<std::string>());
        }
    }
    if (auto step = j.find("n"); step != j.end()) {
        // 0 is refused rather than taken as no step, because FrameLine leaves "n" out when there
        // is none.
        if (!step->is_number_integer() || *step < 1 || *step > 4) {
            why = "\"n\" must be a step from 1 to 4";
            return false;
        }
        frame.step = static_cast<Engine::NavigationMove>(step->get<int>());
    }
    if (auto confirm = j.find("c"); confirm != j.end()) {
        if (!confirm->is_number_integer() || (*confirm != 0 && *confirm != 1)) {
            why = "\"c\" must be 0 or 1";
            return false;
        }
        frame.confirm = *confirm == 1;
    }
    return true;
}

} // namespace

Json SessionFile::HeaderLine(const Header& h) {
    // The default JSON object sorts its keys, so the order of these assignments does not show in
    // the file. Keys and types must match what ReadHeader asks for.
    Json j;
    j["session"] = FORMAT;
    j["version"] = h.version;
    j["seed"] = h.seed;
    j["frame_rate"] = h.frameRate;
    j["assets"] = h.assets;
    j["width"] = h.width;
    j["height"] = h.height;
    j["scene"] = h.scene;
    j["panel"] = h.panel;
    j["save"] = h.save ? Json(*h.save) : Json(nullptr);
    return j;
}

// Optional keys are written only when they differ from Frame's defaults, which keeps idle frames
// short and lets ReadFrame rebuild them from a missing key. "t" and "s" are written even when
// empty, as ReadFrame refuses a line without them.
Json SessionFile::FrameLine(long long index, const Frame& frame) {
    Json t = Json::array();
    for (const Engine::Touch& touch : frame.touches)
        t.push_back({touch.fingerId, static_cast<int>(touch.phase), touch.position.x, touch.position.y,
                     touch.deltaPosition.x, touch.deltaPosition.y});
    Json line{{"f", index}, {"t", std::move(t)}};
    if (frame.back)
        line["b"] = 1;
    if (!frame.keys.empty())
        line["k"] = frame.keys;
    if (frame.step != Engine::NavigationMove::None)
        line["n"] = static_cast<int>(frame.step);
    if (frame.confirm)
        line["c"] = 1;
    line["s"] = frame.stage;
    return line;
}

// `frames` must equal the number of frame lines written before, or Parse refuses the session.
Json SessionFile::EndLine(long long frames, const Json& report) {
    return Json{{"end", {{"frames", frames}, {"report", report}}}};
}

bool SessionFile::Read(const std::string& path, SessionFile& out, std::string& error) {
    std::string text, reason;
    switch (Libraries::Files::KeptFile::Read(path, text, reason, MAX_BYTES)) {
    case Libraries::Files::KeptFile::ReadResult::Read:
        return Parse(text, path, out, error);
    case Libraries::Files::KeptFile::ReadResult::Missing:
        error = fmt::format("{}: no recorded session there", path);
        return false;
    case Libraries::Files::KeptFile::ReadResult::NotOurs:
    case Libraries::Files::KeptFile::ReadResult::Unreadable:
        break;
    }
    error = fmt::format("{}: not read as a recorded session: {}", path, reason);
    return false;
}

bool SessionFile::Parse(const std::string& text, const std::string& name, SessionFile& out,
                        std::string& error) {
    // Starts from nothing, so frames left from an earlier read cannot upset the numbering.
    out = SessionFile{};
    size_t pos = 0;
    long long lineNo = 0;
    bool haveHeader = false;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        ++lineNo;
        // With three whole lines and half a fourth, `cutLine` becomes 4. Trailing blanks without a
        // line break leave it 0.
        if (end == std::string::npos) {
            // Cut short while it was written: none of it is played.
            if (text.find_first_not_of(" \t\r", pos) != std::string::npos)
                out.cutLine = lineNo;
            break;
        }
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Blank lines are skipped but still counted, so the line number in a message matches the
        // file.
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        auto fail = [&](const std::string& why) {
            error = fmt::format("{}: line {}: {}", name, lineNo, why);
            return false;
        };
        if (out.report)
            return fail("a line after the end line");
        // Both limits apply before parsing, so an oversized or deeply nested line never becomes a
        // JSON tree. The header's line includes the escaped save text, which must therefore fit in
        // the same 1 MiB.
        if (line.size() > MAX_LINE)
            return fail(fmt::format("longer than {} bytes", MAX_LINE));
        if (!WithinDepth(line, MAX_DEPTH))
            return fail(fmt::format("nested deeper than {} levels", MAX_DEPTH));
        // With exceptions turned off, bad text comes back as a discarded value.
        Json j = Json::parse(line, nullptr, false);
        if (j.is_discarded())
            return fail("not JSON");
        if (!j.is_object())
            return fail("not a JSON object");
        std::string why;
        if (!haveHeader) {
            if (!ReadHeader(j, out.header, why))
                return fail(why);
            haveHeader = true;
            continue;
        }
        if (auto e = j.find("end"); e != j.end()) {
            long long frames = 0;
            // `why` is still empty when "end" is no object, because Int did not run; that picks
            // the message.
            if (!e->is_object() || !Int(*e, "frames", 0, MAX_FRAMES, frames, why))
                return fail(why.empty() ? "\"end\" must be an object" : why);
            if (frames != static_cast<long long>(out.frames.size()))
                return fail(fmt::format("the end line counts {} frames, the file holds {}", frames,
                                        out.frames.size()));
            auto report = e->find("report");
            if (report == e->end() || !report->is_object())
                return fail("the end line has no report object");
            out.report = *report;
            continue;
        }
        // Tested before the frame is added, so the highest index that can be stored is MAX_FRAMES
        // - 1.
        if (static_cast<long long>(out.frames.size()) >= MAX_FRAMES)
            return fail("more frames than a session may hold");
        Frame frame;
        if (!ReadFrame(j, static_cast<long long>(out.frames.size()), frame, why))
            return fail(why);
        out.frames.push_back(std::move(frame));
    }
    // A header without its line break lands here with `cutLine` set; a text of blanks alone lands
    // here with 0 and is called empty.
    if (!haveHeader) {
        error = out.cutLine ? fmt::format("{}: line {}: the header is cut short", name, out.cutLine)
                            : fmt::format("{}: empty, not a recorded session", name);
        return false;
    }
    return true;
}

Json SessionFile::Comparable(const Json& report) {
    // Works on a copy, so the caller's report keeps these keys. Only keys at the top level go, and
    // erasing one that is absent does nothing.
    Json copy = report;
    // What depends on the machine rather than on the play: wall time, where the data folder was,
    // how often the writer found the disk free, and frame timings.
    if (copy.is_object())
        for (const char* key : {"wall_seconds", "save_file", "save_files_written", "frame_ms", "windowed"})
            copy.erase(key);
    return copy;
}

} // namespace Tools
