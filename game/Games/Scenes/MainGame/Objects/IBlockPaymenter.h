#pragma once
// What pays blocks into stage objects (the player's back basket).
namespace Games::Scenes::MainGame::Objects {

class Block;

class IBlockPaymenter {
public:
    virtual ~IBlockPaymenter() = default;
    // At least one block is carried.
    virtual bool CanPayment() const = 0;
    // True and the block that leaves; false and null when there is none.
    virtual bool Payment(Block*& block) = 0;
};

} // namespace Games::Scenes::MainGame::Objects
