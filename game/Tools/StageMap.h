#pragma once
// --map FILE.png: a top-down picture of the stage for designers, drawn in software (no window, no
// GL): the ground and every model's footprint, stage objects in the colour of the state a new
// player finds them in (closed, open, completed), each object's id and need, arrows from its
// prerequisites, payment and production fields, walker targets, the player's start, and a metre
// grid with coordinates every 5 m.
#include "engine/app/Application.h"

#include <string>
#include <vector>

namespace Tools {

class StageMap {
public:
    static constexpr int PIXELS_PER_METRE = 20;

    static int Run(Engine::ApplicationOptions options, const std::string& pngPath);
};

} // namespace Tools
