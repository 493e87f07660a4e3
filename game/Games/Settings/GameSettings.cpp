/*
 * Turns the settings record into JSON text and back. Reading is strict about the whole and lenient
 * about each key: text that is not one object fails, while an unusable value costs only that
 * setting. The read helpers write their output only for a usable value, which is why FromJson can
 * hand them a record already filled with defaults.
 */
#include "Games/Settings/GameSettings.h"

#include "engine/scene/JsonFile.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace Games::Settings {

namespace {

void ReadBool(const nlohmann::json& root, const char* key, bool& out, std::vector<std::string>& warnings) {
    auto it = root.find(key);
    // A missing key keeps the default without a warning. A present null, or a number such as 1, is
    // not a boolean and does warn.
    if (it == root.end())
        return;
    if (it->is_boolean())
        out = it->get<bool>();
    else
        warnings.push_back(std::string(key) + ": expected true or false, found " + Engine::JsonKind(*it) +
                           "; the default is used");
}

void ReadVolume(const nlohmann::json& root, const char* key, float& out, std::vector<std::string>& warnings) {
    auto it = root.find(key);
    if (it == root.end())
        return;
    if (it->is_number()) {
        const double v = it->get<double>();
        // Checked as a double before narrowing: 1.00000001 is refused here, though as a float it
        // would round to exactly 1. Both ends, 0 and 1, are allowed.
        if (std::isfinite(v) && v >= 0.0 && v <= 1.0) {
            out = static_cast<float>(v);
            return;
        }
    }
    warnings.push_back(std::string(key) + ": expected a number from 0 to 1, found " + Engine::JsonKind(*it) +
                       "; the default is used");
}

// Volumes to three places, so the file reads 0.6 rather than the float's 0.6000000238418579.
double Rounded(float volume) {
    // For 0.6f the product is about 600.00002, which rounds to 600 and gives 0.6. Finer steps are
    // lost: 0.1234 is written as 0.123.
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
    // Compares with the names QualityName writes, so reading and writing cannot drift apart. The
    // match is exact: "High" is not accepted.
    for (GraphicsQuality q :
         {GraphicsQuality::Auto, GraphicsQuality::Low, GraphicsQuality::Medium, GraphicsQuality::High})
        if (name == QualityName(q))
            return q;
    return std::nullopt;
}

std::string GameSettings::ToJson() const {
    // The ordered type keeps the keys as inserted; plain nlohmann::json would sort them by name.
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
    nlohmann::json root;
    if (!Engine::ParseJsonText(text, "its text", root, error))
        return false;
    if (!root.is_object()) {
        error = std::string("expected one JSON object, found ") + root.type_name();
        return false;
    }
    // Starts from defaults and not from what the caller's record holds, so a missing key resets
    // that setting. The early returns above leave the caller's record untouched.
    GameSettings read;
    ReadBool(root, "sound_effects", read.sound_effects, warnings);
    ReadVolume(root, "sound_effects_volume", read.sound_effects_volume, warnings);
    ReadBool(root, "music", read.music, warnings);
    ReadVolume(root, "music_volume", read.music_volume, warnings);
    ReadBool(root, "vibration", read.vibration, warnings);
    if (auto it = root.find("graphics_quality"); it != root.end()) {
        // Stays empty for a value that is not a string as well as for an unknown name, so both end
        // in the one warning.
        std::optional<GraphicsQuality> q;
        if (it->is_string())
            q = ParseQuality(it->get<std::string>());
        if (q)
            read.graphics_quality = *q;
        else
            warnings.push_back(
                "graphics_quality: expected \"auto\", \"low\", \"medium\" or \"high\", found " +
                (it->is_string() ? std::string("another name") : Engine::JsonKind(*it)) +
                "; the default is used");
    }
    out = read;
    return true;
}

} // namespace Games::Settings
