#pragma once
// --map FILE.png: a top-down picture of the stage for designers, drawn in software (no window, no
// GL): the ground, the walkable ground of the nav mesh, hedges and every model's footprint, each
// stage object in a colour of its own (pale while a new player finds it closed) with its id, need
// and state on a label that keeps clear of the others, arrows from its prerequisites, payment and
// production fields, walker targets, the player's start, the free lots where a building fits, a
// legend and a metre grid with coordinates every 5 m.
#include "engine/app/Application.h"
#include "engine/math/Math.h"

#include <string>
#include <vector>

namespace Tools {

class StageMap {
public:
    static constexpr int PIXELS_PER_METRE = 20;
    // The side of a free lot: room for a small building (a town house and its payment field).
    static constexpr float LOT_METRES = 4.0f;

    // Label boxes (in pixels, in the order given) moved apart so that none covers another: each
    // stays where it is wanted when it can, else takes the nearest free place around it, inside a
    // canvas of the given size.
    static std::vector<Engine::Rect> PlaceLabels(const std::vector<Engine::Rect>& wanted, float width,
                                                 float height);

    static int Run(Engine::ApplicationOptions options, const std::string& pngPath);
};

} // namespace Tools
