#pragma once
// The picture quality tiers a renderer offers, as plain names: settings, the command line and the
// run report speak of tiers without knowing the renderer.
#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine {

// How much a frame may cost. `High` is the full picture; the lower tiers give up multisampling,
// shadow filtering, mesh detail and lighting touches for speed on weak or software GL.
enum class QualityTier : uint8_t { Low, Medium, High };

// Every tier, lowest first, for a settings screen to offer.
const std::vector<QualityTier>& QualityTiers();
// "low", "medium", "high".
const char* QualityTierName(QualityTier tier);
// False for anything but the three names.
bool ParseQualityTier(std::string_view text, QualityTier& out);
// The tier a GL renderer string (glGetString(GL_RENDERER)) deserves: a software rasterizer gets
// `Low`, a phone GPU `Medium`, anything else `High`.
QualityTier TierForRenderer(std::string_view glRenderer);

} // namespace Engine
