#pragma once
// Marks what may set off a stage reset by standing on the reset field (the player's back basket).
namespace Games::Scenes::MainGame::Players {

class IStageResetter {
public:
    virtual ~IStageResetter() = default;
};

} // namespace Games::Scenes::MainGame::Players
