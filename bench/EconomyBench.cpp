// One full frame of the block economy at its busiest: ten production fields full to their limit
// (300 blocks lying), a basket on a rigid body whose blocks keep hopping in from a field and
// flying on into a monument from a payment field, and more blocks flying into the monument
// through the Block API the fields use: 50 in flight in all at every frame's start. The basket
// stands on the first field and the payment field (walking:0), or walks between the first two
// fields, stepping on and off (walking:1). The frame is World::RunFrame: physics, triggers,
// fields, blocks, basket, sound, labels.
#include "Games/Scenes/MainGame/Objects/Block.h"
#include "Games/Scenes/MainGame/Objects/BlockCreateField.h"
#include "Games/Scenes/MainGame/Objects/BlockCreator.h"
#include "Games/Scenes/MainGame/Objects/BlockPaymentField.h"
#include "Games/Scenes/MainGame/Objects/ObjectData.h"
#include "Games/Scenes/MainGame/Players/BackBasket.h"
#include "engine/app/FrameSchedule.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneLoader.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;
using namespace Games::Scenes::MainGame::Objects;
using Games::Scenes::MainGame::Players::BackBasket;
using ObjectState = Games::Saves::SaveData::ObjectData::State;

namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr int FIELDS = 10;
constexpr int FIELD_LIMIT = 30;
constexpr int FIELD_PRODUCTION = 30;
constexpr int IN_FLIGHT = 50;
// Lying, in flight, in the basket, and some to spare.
constexpr int POOL_SIZE = FIELDS * FIELD_LIMIT + IN_FLIGHT + 50;
constexpr float FLIGHT_DURATION = 0.35f;
const Vector3 MONUMENT{0.0f, 3.0f, 16.0f};
constexpr float WALK_SPEED = 4.0f;

Vector3 FieldPosition(int i) {
    return {-12.0f + 6.0f * static_cast<float>(i % 5), 0.0f, 6.0f * static_cast<float>(i / 5)};
}

std::string StageDocument() {
    std::string objects = R"(
        {"name": "Cameras", "components": [
            {"type": "CameraTargetGroupManager", "m_TargetAssistantTrans": "Cameras/Assistant"}],
         "children": [{"name": "Assistant"}]},
        {"name": "Audio", "components": [{"type": "AudioSource"},
            {"type": "AudioManager", "m_SEParam": "Params/SEParam", "m_AudioSource": "Audio",
             "m_PitchAudioSource": ["Audio/Pitch0", "Audio/Pitch1", "Audio/Pitch2", "Audio/Pitch3"]}],
         "children": [{"name": "Pitch0", "components": [{"type": "AudioSource"}]},
                      {"name": "Pitch1", "components": [{"type": "AudioSource"}]},
                      {"name": "Pitch2", "components": [{"type": "AudioSource"}]},
                      {"name": "Pitch3", "components": [{"type": "AudioSource"}]}]},
        {"name": "Monument", "position": [0, 2, 16]},
        {"template": "Templates/Fields/BlockPaymentField", "name": "Payment", "position": [-12, 0, 0],
         "set": {"BlockPaymentField": {"m_ObjectRoot": "Monument"}}},
        {"name": "Player", "layer": 3, "position": [-12, 0.5, -8], "components": [
            {"type": "BoxCollider", "m_Size": [1, 1, 1]},
            {"type": "Rigidbody", "m_UseGravity": false, "m_FreezeRotationX": true,
             "m_FreezeRotationY": true, "m_FreezeRotationZ": true},
            {"type": "BackBasket", "m_BackBasketParam": "Params/BackBasketParam",
             "m_BlockParam": "Params/BlockParam", "m_BackBasketTransform": "Player/Basket"}],
         "children": [{"name": "Basket", "position": [0, 1, -0.4]}]})";
    objects += fmt::format(R"(, {{"name": "Blocks", "components": [{{"type": "BlockCreator",
        "m_Block": "Templates/Block", "m_DefaultCapacity": {0}, "m_MaxCreate": {0}}}]}})",
                           POOL_SIZE);
    for (int i = 0; i < FIELDS; ++i) {
        const Vector3 p = FieldPosition(i);
        objects += fmt::format(
            R"(, {{"template": "Templates/Fields/BlockCreateField", "name": "Field{}", "position": [{}, {}, {}]}})",
            i, p.x, p.y, p.z);
    }
    return R"({"name": "Economy", "objects": [)" + objects + "]}";
}

// The stage, its progress records, and every block of the pool (made once, up front).
class EconomyStage {
public:
    EconomyStage() {
        Time::Reset();
        Random::InitState(7);
        m_World = std::make_unique<World>();
        FrameSchedule::Install(*m_World);
        Scene& scene = m_World->CreateScene("Economy");
        m_World->BeginActivationBatch();
        m_Loaded = SceneLoader::LoadSceneDocument(scene, Json::parse(StageDocument()), "economy-bench");
        m_World->EndActivationBatch();
        m_World->RunFrame(FRAME); // the pool exists from here on
        BlockCreator* creator = BlockCreator::Instance();
        if (!m_Loaded || !creator || !creator->IsInited())
            return;

        // Every block of the pool, with its collider off as the hand-over fields keep it.
        for (int i = 0; i < POOL_SIZE; ++i)
            if (Block* block = creator->Get()) {
                block->SetEnableCollider(false);
                m_Blocks.push_back(block);
            }
        for (Block* block : m_Blocks)
            creator->Release(block);

        for (int i = 0; i < FIELDS; ++i) {
            SceneObject* object = scene.Find(fmt::format("Field{}", i));
            auto* field = object ? object->GetComponent<BlockCreateField>() : nullptr;
            if (!field)
                return;
            m_Datas.push_back(std::make_shared<ObjectData>(i + 1, ObjectState::Completed, std::vector<int>{},
                                                           0, 0, FIELD_LIMIT));
            field->Init(m_Datas.back(), FIELD_PRODUCTION, FIELD_LIMIT);
            field->SetRun(true);
            m_Fields.push_back(field);
        }
        SceneObject* payment = scene.Find("Payment");
        m_Payment = payment ? payment->GetComponent<BlockPaymentField>() : nullptr;
        if (!m_Payment)
            return;
        // A monument that never completes: payments go on for the whole run.
        m_Datas.push_back(std::make_shared<ObjectData>(FIELDS + 1, ObjectState::Opened, std::vector<int>{}, 0,
                                                       1000000000, 0));
        m_Payment->Init(m_Datas.back(), 1000000000);
        m_Payment->SetRun(true);
        // The player steps onto both fields once they run, as a payer must.
        SceneObject* player = scene.Find("Player");
        m_Basket = player->GetComponent<BackBasket>();
        m_Body = player->GetComponent<Rigidbody>();
        m_Body->SetPosition(FieldPosition(0) + Vector3(0.0f, 0.5f, 0.0f));
        m_Ready = true;
    }
    ~EconomyStage() { m_World.reset(); }

    bool Ready() const { return m_Ready; }

    // Starts flights from the fields into the monument until `IN_FLIGHT` blocks are in the air;
    // the number in the air.
    int TopUpFlights() {
        BlockCreator* creator = BlockCreator::Instance();
        int flying = InFlight();
        for (; flying < IN_FLIGHT; ++flying) {
            Block* block = creator->Get();
            if (!block)
                break;
            block->GetTransform()->SetPosition(FieldPosition(m_NextStart++ % FIELDS) +
                                               Vector3(0.0f, 1.0f, 0.0f));
            block->StartPayment(MONUMENT, FLIGHT_DURATION);
        }
        return flying;
    }

    // Walks the player back and forth between the first two fields, so it keeps
    // stepping on and off fields: collecting on the way, paying on the first field.
    void Walk() {
        const float x = m_Body->Position().x;
        if (x >= FieldPosition(1).x)
            m_WalkDirection = -1.0f;
        else if (x <= FieldPosition(0).x)
            m_WalkDirection = 1.0f;
        m_Body->SetVelocity({WALK_SPEED * m_WalkDirection, 0.0f, 0.0f});
    }

    // One frame with `IN_FLIGHT` blocks in the air at its start; the number that were.
    int Frame(bool walking) {
        if (walking)
            Walk();
        const int flying = TopUpFlights();
        m_World->RunFrame(FRAME);
        return flying;
    }

    int InFlight() const {
        int n = 0;
        for (const Block* block : m_Blocks)
            n += block->CurrentState() != Block::State::None ? 1 : 0;
        return n;
    }
    int Lying() const {
        int n = 0;
        for (const BlockCreateField* field : m_Fields)
            n += field->CreatedBlockCount();
        return n;
    }
    int Paid() const { return m_Datas.back()->PaidBlockNum(); }
    int Carried() const { return m_Basket->RealHaveBlockNum(); }

private:
    std::unique_ptr<World> m_World;
    bool m_Loaded = false;
    bool m_Ready = false;
    std::vector<Block*> m_Blocks;
    std::vector<std::shared_ptr<ObjectData>> m_Datas;
    std::vector<BlockCreateField*> m_Fields;
    BlockPaymentField* m_Payment = nullptr;
    BackBasket* m_Basket = nullptr;
    Rigidbody* m_Body = nullptr;
    float m_WalkDirection = 1.0f;
    int m_NextStart = 0;
};

void BM_EconomyFrame(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    const bool walking = state.range(0) != 0;
    EconomyStage stage;
    if (!stage.Ready()) {
        state.SkipWithError("the economy stage did not build");
        return;
    }
    // Twelve seconds, two walks there and back: the flow of blocks through the basket settles and
    // every buffer has grown to its size.
    for (int i = 0; i < 720; ++i)
        stage.Frame(walking);

    const int paidBefore = stage.Paid();
    long long lying = 0, carried = 0, flying = 0;
    BenchSupport::AllocationCounter allocations;
    for (auto _ : state) {
        flying += stage.Frame(walking);
        lying += stage.Lying();
        carried += stage.Carried();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations.Count()) / frames);
    state.counters["frame_time"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["in_flight"] = benchmark::Counter(static_cast<double>(flying) / frames);
    state.counters["lying"] = benchmark::Counter(static_cast<double>(lying) / frames);
    state.counters["in_basket"] = benchmark::Counter(static_cast<double>(carried) / frames);
    state.counters["paid_per_frame"] =
        benchmark::Counter(static_cast<double>(stage.Paid() - paidBefore) / frames);
}
BENCHMARK(BM_EconomyFrame)->ArgName("walking")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
