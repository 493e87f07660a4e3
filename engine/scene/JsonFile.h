#pragma once
// The one way a JSON document is read from text. Every reader of a file goes through ParseJsonText
// (or ParseJson, which logs), so every document gets the same limits: text that is not JSON, a
// number beyond the range of a double, or nesting deeper than MAX_JSON_DEPTH is one error line
// naming the document, and nothing is built.
//
// The number helpers turn a JSON number into a C++ field without narrowing: a value outside the
// target's range (a float into an int, 2147483648 into int32_t, -1 into unsigned, 1e300 into float)
// is refused and the field keeps what it had.
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine {

using Json = nlohmann::json;

inline constexpr int MAX_JSON_DEPTH = 128;

// Parses a whole document; on failure `error` is one line naming `name` and what is wrong, and
// `out` is left as it was. Never throws.
bool ParseJsonText(std::string_view text, const std::string& name, Json& out, std::string& error);
// The same, writing the error line to the log.
bool ParseJson(std::string_view text, const std::string& name, Json& out);

// How deep arrays and objects nest in JSON text (strings are skipped), counted without parsing.
int JsonNestingDepth(std::string_view text);

// "an object", "a string", ...: what a value is, for error lines (values are never dumped).
const char* JsonKind(const Json& j);

// An integer JSON value (or a float with an integral value) that fits T. False, with a reason in
// `error`, otherwise; `out` is only written on success.
template <typename T> bool JsonToInteger(const Json& j, T& out, std::string& error) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    using Limits = std::numeric_limits<T>;
    if (j.is_number_unsigned()) {
        const std::uint64_t v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(Limits::max())) {
            error = "integer " + std::to_string(v) + " is out of range";
            return false;
        }
        out = static_cast<T>(v);
        return true;
    }
    if (j.is_number_integer()) {
        const std::int64_t v = j.get<std::int64_t>();
        if (v < 0 && !Limits::is_signed) {
            error = "expected a non-negative integer, found " + std::to_string(v);
            return false;
        }
        if ((Limits::is_signed && v < static_cast<std::int64_t>(Limits::min())) ||
            (v > 0 && static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(Limits::max()))) {
            error = "integer " + std::to_string(v) + " is out of range";
            return false;
        }
        out = static_cast<T>(v);
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // 2^digits is exact as a double; the range of T is [min, 2^digits).
        const double upper = std::ldexp(1.0, Limits::digits);
        const double lower = Limits::is_signed ? -upper : 0.0;
        if (!std::isfinite(d) || d != std::floor(d)) {
            error = "expected an integer, found a fraction";
            return false;
        }
        if (d < lower || d >= upper) {
            error = "number is out of range for an integer field";
            return false;
        }
        out = static_cast<T>(d);
        return true;
    }
    error = std::string("expected an integer, found ") + JsonKind(j);
    return false;
}

// Any JSON number that is finite in T.
template <typename T> bool JsonToFloat(const Json& j, T& out, std::string& error) {
    static_assert(std::is_floating_point_v<T>);
    if (!j.is_number()) {
        error = std::string("expected a number, found ") + JsonKind(j);
        return false;
    }
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
        error = "number is out of range";
        return false;
    }
    out = static_cast<T>(d);
    return true;
}

} // namespace Engine
