#pragma once
// --check: loads every scene, template, tuning asset and the object table without playing, checks
// them against each other (every stage object has a table row and every row an object), then
// builds every stage a player meets on the way (for each object: what it waits for completed, so
// it stands open; and it completed too) from a save of just those objects and checks on that
// stage's nav mesh that the open objects' payment fields and the completed ones' production fields
// can be reached from the player's start, naming the object, the field and the nearest walkable
// point. Only then the bot plays a fresh stage headless to its clear and the time it took is
// printed, and on the cleared stage every field and walker target is checked once more. Every
// error line logged on the way is a fault too. Each fault is one line naming the file and JSON
// path, or the ids; the exit code is 0 only without faults.
#include "engine/app/Application.h"

#include <string>
#include <vector>

namespace Tools {

class StageCheck {
public:
    // Game time the bot is given to clear the stage.
    static constexpr double MAX_CLEAR_SECONDS = 1800.0;

    static int Run(Engine::ApplicationOptions options);
};

} // namespace Tools
