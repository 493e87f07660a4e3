/*
 * Moves one block through its flights with a state machine whose two states share the start,
 * target, duration and elapsed-time fields. StartCollect and StartPayment fill those fields, enter
 * their state and turn per-frame updates on; Update ticks the flight and turns them off again when
 * the state is None. Init has to run first, because it registers the states and stores the pool.
 * Pickups come in through OfferTo, where the collector decides whether it takes the block.
 */
#include "Games/Scenes/MainGame/Objects/Block.h"

#include "Games/Audios/AudioManager.h"

#include "GameDefine.h"
#include "Games/Scenes/MainGame/Cameras/CameraTargetGroupManager.h"
#include "Games/Scenes/MainGame/Objects/IBlockCollecter.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Games::Scenes::MainGame::Objects {

ENGINE_REGISTER_COMPONENT(Block) {
    fields.Add("m_CollectMoveYCurve", &Block::m_CollectMoveYCurve);
    fields.Add("m_BoxCollider", &Block::m_BoxCollider);
    fields.Add("m_BlockColorChanger", &Block::m_BlockColorChanger);
}

void Block::Init(Libraries::ObjectPools::ObjectPool<Block>* pool) {
    m_Pool = pool;
    m_StateManager.ClearStates();
    m_StateManager.AddState(static_cast<int>(State::Collecting), [this] { return CollectingState(); });
    m_StateManager.AddState(static_cast<int>(State::Paymenting), [this] { return PaymentingState(); });
    m_StateManager.SetImmediateExecution(true);
    // Lying on a field or waiting in its pool, a block has nothing to do each frame.
    SetReceivesUpdate(false);
    // The field the block lies on subscribes while it lies there.
    m_OnCollectedAction.Reserve(1);
    if (m_BlockColorChanger)
        m_BlockColorChanger->Coloring(true);
}

void Block::StartCollect(const Engine::Vector3& position, float duration) {
    GetSceneObject()->SetLayer(static_cast<int>(GameDefine::Layer::Default));
    Engine::Transform* t = GetTransform();
    // The start is read in local space, so the block must already have its new parent when this is
    // called; otherwise start and target would lie in different spaces.
    m_StartPosition = t->LocalPosition();
    m_TargetPosition = position;
    m_StartRotationY = t->LocalEulerAngles().y;
    m_Duration = duration;
    m_ElapsedTime = 0.0f;
    m_StateManager.TransState(static_cast<int>(State::Collecting));
    SetReceivesUpdate(true);
}

void Block::StartPayment(const Engine::Vector3& position, float duration) {
    m_StartPosition = GetTransform()->LocalPosition();
    m_TargetPosition = position;
    m_Duration = duration;
    m_ElapsedTime = 0.0f;
    m_StateManager.TransState(static_cast<int>(State::Paymenting));
    SetReceivesUpdate(true);
}

void Block::SetEnableCollider(bool enabled) {
    if (m_BoxCollider)
        m_BoxCollider->SetEnabled(enabled);
}

// Does nothing for a block that was given no pool.
void Block::ReturnPool() {
    if (m_Pool)
        m_Pool->Release(this);
}

bool Block::OfferTo(IBlockCollecter& collecter) {
    if (!collecter.Collect(this))
        return false;
    // Reported only after the collector has accepted, so a refusal tells the subscribers nothing
    // and the block stays where it is for them.
    m_OnCollectedAction.Invoke(this);
    return true;
}

void Block::Update() {
    m_StateManager.Update();
    // Checked after the tick, so a block whose flight is over stops using frames until the next
    // Start call.
    if (CurrentState() == State::None)
        SetReceivesUpdate(false);
}

float Block::StepFlight() {
    m_ElapsedTime += Engine::Time::DeltaTime();
    // A flight of no length lands at once.
    if (m_Duration <= 0.0f)
        return 1.0f;
    // The clamp makes a long frame land exactly on the target: 0.35 s into a flight of 0.3 s gives
    // 1, not 1.17.
    return Engine::Math::Clamp01(m_ElapsedTime / m_Duration);
}

int Block::CollectingState() {
    const float t = StepFlight();
    Engine::Transform* transform = GetTransform();
    const Engine::Vector3 line = m_StartPosition + (m_TargetPosition - m_StartPosition) * t;
    // The curve's height is added on top of the straight line. Between heights 0 and 2, at t = 0.5
    // with a curve value of 1, the block is at 1 + 1 = 2. The curve's value at t = 1 is added too,
    // so it has to end at 0 for the block to rest exactly in its slot.
    transform->SetLocalPosition(line + Engine::Vector3(0.0f, 1.0f, 0.0f) * m_CollectMoveYCurve.Evaluate(t));
    // The yaw is a plain number here: 270 turns back through 180 to 0, not forward through 360.
    const float yaw = Engine::Math::LerpUnclamped(m_StartRotationY, 0.0f, t);
    transform->SetLocalRotation(Engine::Math::AngleAxis(yaw, Engine::Vector3(0.0f, 1.0f, 0.0f)));
    if (t < 1.0f)
        return static_cast<int>(State::Collecting);
    // The flight runs in local space, but the cameras get the world height, taken once the block
    // has landed.
    if (auto* cameras = Cameras::CameraTargetGroupManager::Instance())
        cameras->SetTargetAssistantHeight(transform->Position().y);
    return static_cast<int>(State::None);
}

int Block::PaymentingState() {
    const float t = StepFlight();
    GetTransform()->SetPosition(m_StartPosition + (m_TargetPosition - m_StartPosition) * t);
    if (t < 1.0f)
        return static_cast<int>(State::Paymenting);
    if (Audios::AudioManager* audio = Audios::AudioManager::Instance())
        audio->PlaySE(Audios::SEParam::SEType::Payment);
    // The block releases itself in the last step of its flight, so whoever started the payment
    // must not release it as well.
    ReturnPool();
    return static_cast<int>(State::None);
}

void Block::OnTriggerEnter(Engine::Collider& other) {
    // Touching an object without a collector component has no effect.
    if (auto* collecter = other.GetSceneObject()->GetComponent<IBlockCollecter>())
        OfferTo(*collecter);
}

} // namespace Games::Scenes::MainGame::Objects
