#include "Games/Settings/GameSettings.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace Games::Settings {

namespace {

// A value as the file had it, for a log line; bad UTF-8 cannot make this throw.
std::string Shown(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Nesting outside strings, measured before parsing so that hostile input cannot make the parser
// recurse deeply.
int MaxDepth(const std::string& text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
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
        else if (c == '{' || c == '[')
            deepest = std::max(deepest, ++depth);
        else if (c == '}' || c == ']')
            --depth;
    }
    return deepest;
}

void ReadBool(const nlohmann::json& root, const char* key, bool& out, std::vector<std::string>& warnings) {
    auto it = root.find(key);
    if (it == root.end())
        return;
    if (it->is_boolean())
        out = it->get<bool>();
    else
        warnings.push_back(std::string(key) + ": expected true or false, found " + Shown(*it) +
                           "; the default is used");
}

void ReadVolume(const nlohmann::json& root, const char* key, float& out, std::vector<std::string>& warnings) {
    auto it = root.find(key);
    if (it == root.end())
        return;
    if (it->is_number()) {
        const double v = it->get<double>();
        if (std::isfinite(v) && v >= 0.0 && v <= 1.0) {
            out = static_cast<float>(v);
            return;
        }
    }
    warnings.push_back(std::string(key) + ": expected a number from 0 to 1, found " + Shown(*it) +
                       "; the default is used");
}

// Volumes to three places, so the file reads 0.6 rather than the float's 0.6000000238418579.
double Rounded(float volume) {
    return std::round(static_cast<double>(volume) * 1000.0) / 1000.0;
}

} // namespace

const char* GameSettings::QualityName(GraphicsQuality quality) {
    switch (quality) {
    case GraphicsQuality::Low:
        return "low";
    case GraphicsQuality::Medium:
        return "medium";
    case GraphicsQuality::High:
        return "high";
    case GraphicsQuality::Auto:
        break;
    }
    return "auto";
}

std::optional<GameSettings::GraphicsQuality> GameSettings::ParseQuality(const std::string& name) {
    for (GraphicsQuality q :
         {GraphicsQuality::Auto, GraphicsQuality::Low, GraphicsQuality::Medium, GraphicsQuality::High})
        if (name == QualityName(q))
            return q;
    return std::nullopt;
}

std::string GameSettings::ToJson() const {
    nlohmann::ordered_json root;
    root["sound_effects"] = sound_effects;
    root["sound_effects_volume"] = Rounded(sound_effects_volume);
    root["music"] = music;
    root["music_volume"] = Rounded(music_volume);
    root["vibration"] = vibration;
    root["graphics_quality"] = QualityName(graphics_quality);
    return root.dump();
}

bool GameSettings::FromJson(const std::string& text, GameSettings& out, std::vector<std::string>& warnings,
                            std::string& error) {
    if (text.size() > MAX_FILE_BYTES) {
        error = "larger than " + std::to_string(MAX_FILE_BYTES) + " bytes";
        return false;
    }
    if (MaxDepth(text) > MAX_DEPTH) {
        error = "nested deeper than " + std::to_string(MAX_DEPTH) + " levels";
        return false;
    }
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!root.is_object()) {
        error = std::string("expected one JSON object, found ") + root.type_name();
        return false;
    }
    GameSettings read;
    ReadBool(root, "sound_effects", read.sound_effects, warnings);
    ReadVolume(root, "sound_effects_volume", read.sound_effects_volume, warnings);
    ReadBool(root, "music", read.music, warnings);
    ReadVolume(root, "music_volume", read.music_volume, warnings);
    ReadBool(root, "vibration", read.vibration, warnings);
    if (auto it = root.find("graphics_quality"); it != root.end()) {
        std::optional<GraphicsQuality> q;
        if (it->is_string())
            q = ParseQuality(it->get<std::string>());
        if (q)
            read.graphics_quality = *q;
        else
            warnings.push_back(
                "graphics_quality: expected \"auto\", \"low\", \"medium\" or \"high\", found " + Shown(*it) +
                "; the default is used");
    }
    out = read;
    return true;
}

} // namespace Games::Settings
