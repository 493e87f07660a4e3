#pragma once
// The stack of blocks the player carries on its back. Fields and touched blocks hand blocks in up
// to the capacity; payment fields take them out again, last collected first. Each change plays
// the collect sound at a pitch that rises with the load and gives a short vibration, and the
// camera's assistant target follows the top of the stack.
#include "Games/Scenes/MainGame/Objects/Block.h"
#include "Games/Scenes/MainGame/Objects/BlockParam.h"
#include "Games/Scenes/MainGame/Objects/IBlockCollecter.h"
#include "Games/Scenes/MainGame/Objects/IBlockPaymenter.h"
#include "Games/Scenes/MainGame/Players/BackBasketParam.h"
#include "Games/Scenes/MainGame/Players/IStageResetter.h"
#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <memory>
#include <vector>

namespace Games::Scenes::MainGame::Players {

class BackBasket : public Engine::Component,
                   public Objects::IBlockCollecter,
                   public Objects::IBlockPaymenter,
                   public IStageResetter {
    ENGINE_COMPONENT(BackBasket)
public:
    static constexpr long VIBRATE_MILLISECONDS = 20;
    static constexpr float MIN_PITCH = 0.5f;
    static constexpr float PITCH_RANGE = 1.5f;

    // Carried amount in price units.
    int HaveBlockNum() const { return m_HaveBlockNum; }
    // Carried blocks.
    int RealHaveBlockNum() const;
    // One block's price, as divided by: never below 1.
    int Price() const;
    bool CanCollect() const override;
    bool CanPayment() const override { return RealHaveBlockNum() > 0; }

    // Takes the block into the next slot of the stack; false (and silence) when it does not fit.
    bool Collect(Objects::Block* block) override;
    // Hands out the top block, detached from the basket where it is; false when empty.
    bool Payment(Objects::Block*& block) override;

    // The new carried amount, after every collect and payment.
    Engine::Signal<int>& OnChangedHaveBlockNumAction() { return m_OnChangedHaveBlockNumAction; }
    // Carried blocks, bottom first.
    const std::vector<Engine::Ref<Objects::Block>>& CarriedBlocks() const { return m_CarriedBlocks; }

protected:
    void Awake() override;

private:
    void PlayCollectAndPaymentSE() const;
    int MaxBlockNum() const;
    Engine::Transform* BasketTransform() const;

    std::shared_ptr<BackBasketParam> m_BackBasketParam;
    std::shared_ptr<Objects::BlockParam> m_BlockParam;
    Engine::Ref<Engine::Transform> m_BackBasketTransform;
    std::vector<Engine::Ref<Objects::Block>> m_CarriedBlocks;
    int m_HaveBlockNum = 0;
    Engine::Action<int> m_OnChangedHaveBlockNumAction;
};

} // namespace Games::Scenes::MainGame::Players
