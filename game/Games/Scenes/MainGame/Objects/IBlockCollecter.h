#pragma once
// What takes blocks from fields and from blocks touched (the player's back basket).
namespace Games::Scenes::MainGame::Objects {

class Block;

class IBlockCollecter {
public:
    virtual ~IBlockCollecter() = default;
    // One more block fits.
    virtual bool CanCollect() const = 0;
    // True when the block was taken.
    virtual bool Collect(Block* block) = 0;
};

} // namespace Games::Scenes::MainGame::Objects
