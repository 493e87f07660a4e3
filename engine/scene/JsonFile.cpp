/*
 * Reads JSON text into a Json value and turns every failure into one error line. ParseJson adds
 * logging to ParseJsonText, which counts the nesting with JsonNestingDepth before the library sees
 * the text.
 */
#include "engine/scene/JsonFile.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <exception>

namespace Engine {

// One pass over the characters, with brackets inside strings left out: [{"a":"]"}] gives 2.
int JsonNestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            // Never below 0: otherwise stray closers would hide later depth, and ]][[ would count
            // 0 instead of 2.
            depth = std::max(0, depth - 1);
        }
    }
    return deepest;
}

const char* JsonKind(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::boolean:
        return "true or false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a number";
    case Json::value_t::binary:
        return "binary data";
    case Json::value_t::discarded:
        break;
    }
    return "nothing";
}

namespace {
// The parser's message quotes the last token it read, which may be a whole long string.
std::string Short(const char* what) {
    std::string s(what);
    // At most 160 bytes of the message are kept, plus the dots.
    constexpr size_t MAX = 160;
    if (s.size() > MAX)
        s = s.substr(0, MAX) + "...";
    return s;
}
} // namespace

bool ParseJsonText(std::string_view text, const std::string& name, Json& out, std::string& error) {
    if (const int depth = JsonNestingDepth(text); depth > MAX_JSON_DEPTH) {
        error = name + ": nests " + std::to_string(depth) + " levels deep, more than " +
                std::to_string(MAX_JSON_DEPTH) + "; not read";
        return false;
    }
    // parse_error and out_of_range derive from std::exception, so their handlers must come before
    // the general one.
    try {
        // Assigned only once the parse has returned; if it throws, `out` keeps its value.
        out = Json::parse(text);
        return true;
    } catch (const Json::parse_error& e) {
        error = name + ": not valid JSON at byte " + std::to_string(e.byte) + ": " + Short(e.what());
    } catch (const Json::out_of_range& e) {
        error = name + ": holds a number out of range: " + Short(e.what());
    } catch (const std::exception& e) {
        error = name + ": could not be read as JSON: " + Short(e.what());
    }
    return false;
}

bool ParseJson(std::string_view text, const std::string& name, Json& out) {
    std::string error;
    if (ParseJsonText(text, name, out, error))
        return true;
    Log::Error("{}", error);
    return false;
}

} // namespace Engine
