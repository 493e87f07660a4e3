/*
 * Keeps the carried load in two forms that change together: an amount in price units, which
 * decides capacity, payment and sound pitch, and a list of the blocks themselves, used as a stack.
 * Collect adds one price and appends a block, Payment takes one price off and removes the last
 * block. Both report the new amount to listeners before they touch the list.
 */
#include "Games/Scenes/MainGame/Players/BackBasket.h"

#include "Games/Audios/AudioManager.h"
#include "Games/Scenes/MainGame/Cameras/CameraTargetGroupManager.h"
#include "Libraries/Devices/Vibration.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace Games::Scenes::MainGame::Players {

using Games::Audios::AudioManager;
using Games::Audios::SEParam;

ENGINE_REGISTER_COMPONENT(BackBasket) {
    fields.Add("m_BackBasketParam", &BackBasket::m_BackBasketParam);
    fields.Add("m_BlockParam", &BackBasket::m_BlockParam);
    fields.Add("m_BackBasketTransform", &BackBasket::m_BackBasketTransform);
}

void BackBasket::Awake() {
    const std::string& owner = GetSceneObject()->Name();
    if (!m_BackBasketParam)
        Engine::Log::Error("BackBasket on '{}': m_BackBasketParam is not set; no block can be collected",
                           owner);
    else if (m_BackBasketParam->MaxBlockNum() < 1)
        Engine::Log::Error("BackBasket on '{}': MaxBlockNum is {}; it must be at least 1", owner,
                           m_BackBasketParam->MaxBlockNum());
    if (!m_BlockParam)
        Engine::Log::Error("BackBasket on '{}': m_BlockParam is not set; no block can be collected", owner);
    else if (m_BlockParam->Price() < 1)
        Engine::Log::Error("BackBasket on '{}': the block Price is {}; 1 is used", owner,
                           m_BlockParam->Price());
    if (!m_BackBasketTransform)
        Engine::Log::Error(
            "BackBasket on '{}': m_BackBasketTransform is not set; blocks stack on the object itself", owner);
}

int BackBasket::Price() const {
    return m_BlockParam ? std::max(1, m_BlockParam->Price()) : 1;
}

// Gives 0 without a parameter asset and passes on whatever the asset holds, so a caller that
// divides by it needs its own lower limit.
int BackBasket::MaxBlockNum() const {
    return m_BackBasketParam ? m_BackBasketParam->MaxBlockNum() : 0;
}

Engine::Transform* BackBasket::BasketTransform() const {
    return m_BackBasketTransform ? m_BackBasketTransform.Get() : GetTransform();
}

int BackBasket::RealHaveBlockNum() const {
    return m_HaveBlockNum / Price();
}

// The whole price must fit: with a capacity of 10 and a price of 3, a load of 6 accepts a block,
// but at 9 the sum would be 12 and the block is refused.
bool BackBasket::CanCollect() const {
    return m_BlockParam && m_BackBasketParam && m_HaveBlockNum + Price() <= MaxBlockNum();
}

bool BackBasket::Collect(Objects::Block* block) {
    if (!block || !CanCollect())
        return false;
    m_HaveBlockNum += Price();
    m_OnChangedHaveBlockNumAction.Invoke(m_HaveBlockNum);

    block->GetTransform()->SetParent(BasketTransform(), true);
    // The amount already includes this block, hence the minus one: the first block gets height 0
    // and the third gets twice the block height, measured from the basket.
    const float slotHeight = m_BlockParam->Height() * static_cast<float>(RealHaveBlockNum() - 1);
    block->StartCollect(Engine::Vector3(0.0f, 1.0f, 0.0f) * slotHeight,
                        m_BackBasketParam->BlockCollectDuration());
    m_CarriedBlocks.emplace_back(block);

    PlayCollectAndPaymentSE();
    Libraries::Devices::Vibration::Vibrate(VIBRATE_MILLISECONDS);
    // Asked again after the block is in: the extra sound marks the collect that left no room for
    // another.
    if (!CanCollect())
        if (AudioManager* audio = AudioManager::Instance())
            audio->PlaySE(SEParam::SEType::MaxBlockHave);
    return true;
}

bool BackBasket::Payment(Objects::Block*& block) {
    // Cleared first, so the caller never keeps an old pointer when the payment fails.
    block = nullptr;
    if (RealHaveBlockNum() < 1 || m_CarriedBlocks.empty())
        return false;
    m_HaveBlockNum -= Price();
    m_OnChangedHaveBlockNumAction.Invoke(m_HaveBlockNum);

    block = m_CarriedBlocks.back().Get();
    m_CarriedBlocks.pop_back();
    if (auto* cameras = Cameras::CameraTargetGroupManager::Instance()) {
        // Read after the removal, so the camera gets the height of the block that is now on top,
        // or 0 for an empty basket.
        const Objects::Block* top = m_CarriedBlocks.empty() ? nullptr : m_CarriedBlocks.back().Get();
        cameras->SetTargetAssistantHeight(top ? top->GetTransform()->Position().y : 0.0f);
    }
    if (block)
        block->GetTransform()->SetParent(nullptr, true);

    PlayCollectAndPaymentSE();
    Libraries::Devices::Vibration::Vibrate(VIBRATE_MILLISECONDS);
    return block != nullptr;
}

void BackBasket::PlayCollectAndPaymentSE() const {
    AudioManager* audio = AudioManager::Instance();
    if (!audio)
        return;
    // Uses the amount after the change. An empty basket gives pitch 0.5, a half-full one 1.25 and
    // a full one 2.0; the floor of 1 prevents a division by zero.
    const float load = static_cast<float>(m_HaveBlockNum) / static_cast<float>(std::max(1, MaxBlockNum()));
    audio->PlaySE(SEParam::SEType::CollectAndPayment, std::nullopt, load * PITCH_RANGE + MIN_PITCH);
}

} // namespace Games::Scenes::MainGame::Players
