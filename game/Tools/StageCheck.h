#pragma once
// --check: loads every scene, template, tuning asset and the object table without playing, checks
// them against each other (every stage object has a table row and every row an object), lets the
// bot play the stage headless to its clear and prints the time it took, then checks on the cleared
// stage's nav mesh that every payment and production field and every walker target can be reached
// from the player's start. Every error line logged on the way is a fault too. Each fault is one line naming
// the file and JSON path, or the ids; the exit code is 0 only without faults.
#include "engine/app/Application.h"

#include <string>
#include <vector>

namespace Tools {

class StageCheck {
public:
    // Game time the bot is given to clear the stage.
    static constexpr double MAX_CLEAR_SECONDS = 1800.0;
    // Frames the main game is given to come into play.
    static constexpr int MAX_START_FRAMES = 1200;
    // Game time after the clear for the last presentations to end.
    static constexpr double SETTLE_SECONDS = 8.0;

    static int Run(Engine::ApplicationOptions options);
};

} // namespace Tools
