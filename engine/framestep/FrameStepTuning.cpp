/*
 * Turns an optional settings file into a FrameStepTuning, falling back to defaults where the file
 * gives nothing usable. Load finds, reads and parses it; FromJson starts from the defaults and
 * lets a reader overwrite its field once the value has passed, so one bad field does not spoil the
 * others.
 */
#include "engine/framestep/FrameStepTuning.h"

#include "engine/core/Log.h"
#include "engine/scene/AssetPaths.h"

#include <filesystem>

namespace Engine {

namespace {

struct Range {
    float min, max;
};

// A number field in [min, max]; anything else is logged and `out` keeps its value.
void ReadNumber(const Json& doc, const std::string& name, const char* field, Range range, float& out) {
    auto it = doc.find(field);
    if (it == doc.end())
        return;
    float value = 0.0f;
    std::string problem;
    if (!JsonToFloat(*it, value, problem)) {
        Log::Error("{}: /{}: {}; keeping {}", name, field, problem, out);
        return;
    }
    // Both ends are allowed. A shadowRadius of 0 lies below 0.1, so it is logged and the radius
    // stays at 22.
    if (value < range.min || value > range.max) {
        Log::Error("{}: /{}: {} is outside {}..{}; keeping {}", name, field, value, range.min, range.max,
                   out);
        return;
    }
    out = value;
}

// Four numbers 0..1, [red, green, blue, alpha].
void ReadColor(const Json& doc, const std::string& name, const char* field, Color& out) {
    auto it = doc.find(field);
    if (it == doc.end())
        return;
    // Collected apart from the result, so that a bad third number cannot leave a half-changed
    // colour behind.
    float c[4] = {};
    bool good = it->is_array() && it->size() == 4;
    for (size_t i = 0; good && i < 4; ++i) {
        std::string problem;
        good = JsonToFloat((*it)[i], c[i], problem) && c[i] >= 0.0f && c[i] <= 1.0f;
    }
    if (!good) {
        Log::Error("{}: /{}: a colour is four numbers 0..1 [red, green, blue, alpha]; keeping the default",
                   name, field);
        return;
    }
    out = Color(c[0], c[1], c[2], c[3]);
}

} // namespace

FrameStepTuning FrameStepTuning::FromJson(const Json& doc, const std::string& name) {
    FrameStepTuning t;
    if (!doc.is_object()) {
        Log::Error("{}: expected an object of frame step settings, found {}; using the defaults", name,
                   JsonKind(doc));
        return t;
    }
    // Unknown keys are logged but do not stop the reading. A setting read below has to be named
    // here too, or it would be applied and still reported as unknown.
    for (const auto& [key, value] : doc.items())
        if (key != "shadowFocusDistance" && key != "shadowRadius" && key != "worldTextOutlineColor" &&
            key != "worldTextOutlineWidth")
            Log::Error("{}: /{}: no such frame step setting; ignored", name, key);
    ReadNumber(doc, name, "shadowFocusDistance", {0.0f, 1000.0f}, t.shadowFocusDistance);
    ReadNumber(doc, name, "shadowRadius", {0.1f, 1000.0f}, t.shadowRadius);
    ReadColor(doc, name, "worldTextOutlineColor", t.worldTextOutlineColor);
    ReadNumber(doc, name, "worldTextOutlineWidth", {0.0f, 1.0f}, t.worldTextOutlineWidth);
    return t;
}

FrameStepTuning FrameStepTuning::Load() {
    std::filesystem::path file;
    // Having no file is a normal case and gives the defaults without an error line from Load.
    if (!AssetPaths::Resolve(SETTINGS_PATH, file))
        return {};
    std::string text;
    Json doc;
    if (!AssetPaths::ReadText(file, text)) {
        Log::Error("{}: cannot be read; the frame step uses its defaults", file.string());
        return {};
    }
    if (!ParseJson(text, file.string(), doc))
        return {};
    return FromJson(doc, file.string());
}

} // namespace Engine
