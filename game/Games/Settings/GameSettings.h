#pragma once
// The player's settings: sound effects, music, vibration and the graphics quality. Kept in their
// own file beside the save, written as compact JSON in field order:
//   {"sound_effects":true,"sound_effects_volume":1.0,"music":true,"music_volume":0.6,
//    "vibration":true,"graphics_quality":"auto"}
#include <optional>
#include <string>
#include <vector>

namespace Games::Settings {

class GameSettings {
public:
    // "auto" lets the renderer pick; the others name its quality tiers.
    enum class GraphicsQuality : int { Auto = 0, Low = 1, Medium = 2, High = 3 };

    bool sound_effects = true;
    float sound_effects_volume = 1.0f; // 0..1
    bool music = true;
    float music_volume = 0.6f; // 0..1
    bool vibration = true;
    GraphicsQuality graphics_quality = GraphicsQuality::Auto;

    bool operator==(const GameSettings&) const = default;

    std::string ToJson() const;
    // False, with the reason in `error`, when the text is not a settings record at all (not
    // JSON as Engine::ParseJsonText reads it, or not one object). A key of the wrong type or out of range
    // keeps its default and adds a line to `warnings`; unknown keys are ignored.
    static bool FromJson(const std::string& text, GameSettings& out, std::vector<std::string>& warnings,
                         std::string& error);

    static const char* QualityName(GraphicsQuality quality);
    static std::optional<GraphicsQuality> ParseQuality(const std::string& name);
};

} // namespace Games::Settings
