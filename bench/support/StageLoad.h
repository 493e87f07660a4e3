#pragma once
// Helpers the benchmarks share for loading a stage with extra work: component fields set as a
// scene document would, and a repeatable scatter of positions.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/TypeRegistry.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace BenchSupport {

// Component fields as a scene document gives them.
inline void SetFields(Engine::Component& component, const nlohmann::json& fields) {
    Engine::LoadContext ctx("benchmark");
    ctx.SetRoot(component.GetSceneObject());
    Engine::TypeRegistry::ReadComponentFields(component, fields, ctx);
    ctx.RunDeferred();
}

// A spread of points in [-1, 1] that looks random and is the same every run.
inline float Scatter(int i, int salt) {
    const float v =
        std::sin(static_cast<float>(i) * 12.9898f + static_cast<float>(salt) * 78.233f) * 43758.547f;
    return (v - std::floor(v)) * 2.0f - 1.0f;
}

} // namespace BenchSupport
