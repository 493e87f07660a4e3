#pragma once
// The stage as it stands at some point of play, for the tools: a save that holds just the given
// objects completed is put in place of the progress and the main game is loaded from it, the way
// a player's saved game comes back.
#include "engine/app/Application.h"

#include <set>
#include <string>

namespace Bots {
class StageView;
}

namespace Tools::StageSetup {

// Frames the main game is given to come into play.
constexpr int MAX_START_FRAMES = 1200;
// Game time for the presentations of what opened to end.
constexpr double SETTLE_SECONDS = 8.0;

// Runs frames, `view` observing each, until the main game plays; false when it does not within
// MAX_START_FRAMES.
bool RunToPlay(Engine::Application& app, Bots::StageView& view);
// Runs frames for `seconds` of game time.
void RunFor(Engine::Application& app, double seconds);
// Loads the main game again with exactly `completed` completed (what they open comes open), lets
// the presentations end and builds the nav mesh from the models standing. False, with the reason
// in `fault`, when the game lacks its managers or does not come into play.
bool Load(Engine::Application& app, const std::set<int>& completed, std::string& fault);
// "on the fresh stage", "with objects 1, 2 completed".
std::string Words(const std::set<int>& completed);

} // namespace Tools::StageSetup
