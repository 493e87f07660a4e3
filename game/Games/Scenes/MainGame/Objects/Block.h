#pragma once
// One pooled block: rests on a production field, hops along a curve into its slot in the back
// basket, flies straight into a stage object, and goes back to its pool on arrival. A block that
// a collector touches while its collider is on offers itself to that collector.
#include "Games/Scenes/MainGame/Objects/BlockColorChanger.h"
#include "Games/Scenes/MainGame/Objects/IBlockCollecter.h"
#include "Libraries/ObjectPools/ObjectPool.h"
#include "Libraries/States/StateManager.h"
#include "engine/animation/AnimationCurve.h"
#include "engine/core/Action.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"

namespace Games::Scenes::MainGame::Objects {

class Block : public Engine::Behaviour {
    ENGINE_COMPONENT(Block)
public:
    enum class State : int { None = 0, Collecting = 1, Paymenting = 2 };

    // Once, right after the pool owner made the block: flight states and a random colour, which
    // the block keeps across reuses.
    void Init(Libraries::ObjectPools::ObjectPool<Block>* pool);
    // To `position` in the space of the block's new parent (the basket), with a hop.
    void StartCollect(const Engine::Vector3& position, float duration);
    // To the world `position`, in a straight line; back to the pool on arrival.
    void StartPayment(const Engine::Vector3& position, float duration);
    void SetEnableCollider(bool enabled);
    void ReturnPool();
    // Offers this block to `collecter`; when it takes the block, the block reports itself collected.
    bool OfferTo(IBlockCollecter& collecter);

    // A collector took this block.
    Engine::Signal<Block*>& OnCollectedAction() { return m_OnCollectedAction; }

    State CurrentState() const { return static_cast<State>(m_StateManager.CurrState()); }
    Engine::BoxCollider* GetBoxCollider() const { return m_BoxCollider.Get(); }
    BlockColorChanger* GetBlockColorChanger() const { return m_BlockColorChanger.Get(); }
    const Engine::AnimationCurve& CollectMoveYCurve() const { return m_CollectMoveYCurve; }

    void OnTriggerEnter(Engine::Collider& other) override;

protected:
    void Update() override;

private:
    int CollectingState();
    int PaymentingState();
    // Normalised flight time after this frame's step.
    float StepFlight();

    Engine::AnimationCurve m_CollectMoveYCurve;
    Engine::Ref<Engine::BoxCollider> m_BoxCollider;
    Engine::Ref<BlockColorChanger> m_BlockColorChanger;
    Libraries::States::StateManager<int> m_StateManager;
    Engine::Vector3 m_StartPosition{0.0f};
    Engine::Vector3 m_TargetPosition{0.0f};
    float m_StartRotationY = 0.0f;
    float m_Duration = 0.0f;
    float m_ElapsedTime = 0.0f;
    Libraries::ObjectPools::ObjectPool<Block>* m_Pool = nullptr;
    Engine::Action<Block*> m_OnCollectedAction;
};

} // namespace Games::Scenes::MainGame::Objects
