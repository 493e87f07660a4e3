/*
 * Ranks the places by rules tried in a fixed order, where the first rule that yields a place ends
 * the search: reset when no payment is open, then collecting, then paying. It keeps no state
 * between calls, and the index it returns fits only the vector that was passed in.
 */
#include "Games/Scenes/MainGame/Guides/GuideChooser.h"

#include <algorithm>

namespace Games::Scenes::MainGame::Guides {

namespace {

float GroundDistance(const Engine::Vector3& a, const Engine::Vector3& b) {
    return glm::length(Engine::Vector2(a.x - b.x, a.z - b.z));
}

} // namespace

std::optional<std::size_t> GuideChooser::Choose(const std::vector<Place>& places, const Player& player) {
    // With nothing open there is nothing to build (the stage is clear, or the next buildings are
    // still being revealed): what is left is starting over, where the spot is offered.
    const bool anyOpen = std::any_of(places.begin(), places.end(), [](const Place& p) {
        return p.kind == Kind::Payment && p.remaining > 0;
    });
    if (!anyOpen) {
        const auto reset =
            std::find_if(places.begin(), places.end(), [](const Place& p) { return p.kind == Kind::Reset; });
        if (reset == places.end())
            return std::nullopt;
        return static_cast<std::size_t>(reset - places.begin());
    }
    std::optional<std::size_t> best;
    float bestDistance = 0.0f;
    if (player.canCollect) {
        for (std::size_t i = 0; i < places.size(); ++i) {
            const Place& p = places[i];
            if (p.kind != Kind::Production || p.lyingBlocks <= 0)
                continue;
            const float d = GroundDistance(p.position, player.position);
            // The strict comparison keeps the earlier place when two are equally far.
            if (!best || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        if (best)
            return best;
    }
    if (player.carriedBlocks <= 0)
        return std::nullopt;
    float bestShare = 0.0f;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Place& p = places[i];
        if (p.kind != Kind::Payment || p.remaining <= 0)
            continue;
        const float share =
            static_cast<float>(std::min(player.carried, p.remaining)) / static_cast<float>(p.remaining);
        const float d = GroundDistance(p.position, player.position);
        // The share is capped at 1, so ties are common. Carrying 10, a place needing 40 scores
        // 0.25, while places needing 8 and 5 both score 1, and the nearer of those two wins.
        // Places needing nothing were skipped above, which also rules out dividing by zero.
        if (!best || share > bestShare || (share == bestShare && d < bestDistance)) {
            best = i;
            bestShare = share;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace Games::Scenes::MainGame::Guides
