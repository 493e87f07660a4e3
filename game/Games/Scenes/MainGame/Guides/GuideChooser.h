#pragma once
// Which place the guide points the player to next, from the stage as it stands:
//   - with room in the basket: the nearest production field that has blocks lying on it;
//   - else, or when no such field has blocks, with blocks carried: the open payment field the
//     carried blocks pay the largest share of what it still needs (the nearest on a tie);
//   - whenever no payment field is open: the reset spot, when one is among the places (it is
//     offered once the town is clear), else nothing;
//   - otherwise nothing.
// Distances are measured on the ground (x and z).
#include "engine/math/Math.h"

#include <optional>
#include <vector>

namespace Games::Scenes::MainGame::Guides {

class GuideChooser {
public:
    enum class Kind : int { Production = 0, Payment = 1, Reset = 2 };

    struct Place {
        int objectId = 0;
        Kind kind = Kind::Production;
        Engine::Vector3 position{0.0f};
        int lyingBlocks = 0; // production: blocks lying on the field
        int remaining = 0;   // payment: price units the object still needs
    };

    struct Player {
        Engine::Vector3 position{0.0f};
        bool canCollect = false; // one more block fits in the basket
        int carried = 0;         // price units in the basket
        int carriedBlocks = 0;   // whole blocks in the basket
    };

    // The index of the chosen place in `places`, or none. Production places are only the
    // running ones, payment places only the open ones.
    static std::optional<std::size_t> Choose(const std::vector<Place>& places, const Player& player);

    static const char* KindName(Kind kind) {
        switch (kind) {
        case Kind::Production:
            return "production";
        case Kind::Payment:
            return "payment";
        case Kind::Reset:
            return "reset";
        }
        return "?";
    }
};

} // namespace Games::Scenes::MainGame::Guides
