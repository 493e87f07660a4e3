#pragma once
// How the frame step frames a scene: where the sun's shadow map sits and how labels in the world are
// outlined. The game gives these in "Settings/FrameStep.json"; a missing file or field keeps the
// value below, and a field of the wrong kind or out of its range is one error line naming the file
// and the field, and keeps its value below too.
#include "engine/math/Math.h"
#include "engine/scene/JsonFile.h"

#include <string>

namespace Engine {

struct FrameStepTuning {
    static constexpr const char* SETTINGS_PATH = "Settings/FrameStep";

    // Shadows follow what the camera looks at: the ground under the point this far ahead of the
    // camera (metres, 0..1000) is the centre of the shadowed area.
    float shadowFocusDistance = 18.0f;
    // How far around that centre shadows are drawn (metres, 0.1..1000).
    float shadowRadius = 22.0f;
    // The outline of world text (TextMesh): colour (four numbers 0..1, red green blue alpha) and
    // width as a fraction of the font size (0..1).
    Color worldTextOutlineColor{0.15f, 0.12f, 0.2f, 0.85f};
    float worldTextOutlineWidth = 0.06f;

    // The tuning from SETTINGS_PATH among the assets; the values above when there is no such file.
    static FrameStepTuning Load();
    // The tuning a parsed document gives; `name` names the document in error lines.
    static FrameStepTuning FromJson(const Json& doc, const std::string& name);
};

} // namespace Engine
