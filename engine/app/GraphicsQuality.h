#pragma once
// The picture quality of a windowed run, as the loop offers it to the game's settings: the window's
// renderer stands behind it (engine/app/windowed), so the game changes tiers without OpenGL.
#include "engine/gfx/QualityTier.h"

namespace Engine {

class GraphicsQuality {
public:
    virtual ~GraphicsQuality() = default;
    virtual QualityTier Tier() const = 0;
    // The tier's name as settings and reports spell it ("low").
    virtual const char* TierName() const = 0;
    // False when the tier cannot be set up; the renderer then stays at its tier.
    virtual bool SetTier(QualityTier tier) = 0;
    // The tier the renderer picks for this machine's GL (a software rasterizer gets low).
    virtual QualityTier DetectedTier() const = 0;
};

} // namespace Engine
