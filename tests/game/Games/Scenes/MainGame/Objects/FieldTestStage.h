/*
 * Builds a running world in which a field can be tested against a pool of blocks and a player
 * carrying a basket. BuildStage comes first: it writes the tuning files and spawns the pool that
 * FillBasket and ActiveBlocks use. SpawnPlayer then reads the same files, and Teleport or WalkTo
 * moves the resulting body into and out of a field. The last written parameters are kept, so that
 * waiting times follow the tuning of the test. Calling WriteParams again changes the files, not
 * the objects already made.
 */
#pragma once
// A small stage for the field tests: tuning assets in a temporary folder, the block pool, and a
// player whose back basket rides on a rigid body, so fields meet it through real trigger contacts.
#include "Games/Scenes/MainGame/Objects/Block.h"
#include "Games/Scenes/MainGame/Objects/BlockCreator.h"
#include "Games/Scenes/MainGame/Players/BackBasket.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Template.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

namespace FieldTest {

using Games::Scenes::MainGame::Objects::Block;
using Games::Scenes::MainGame::Objects::BlockCreator;
using Games::Scenes::MainGame::Players::BackBasket;

// Values for the generated assets. Durations and intervals are in seconds, lengths in world units.
// A test overrides just the fields it depends on and leaves the rest at these defaults.
struct StageParams {
    float blockWidth = 1.0f;
    float blockHeight = 0.5f;
    float blockDepth = 1.0f;
    int price = 1;
    int maxBlockNum = 10;
    float collectDuration = 0.2f;
    float margin = 0.0f;
    float enterScale = 1.25f;
    float enterScaleDuration = 0.1f;
    float collectInterval = 0.075f;
    float paymentInterval = 0.075f;
    float paymentDuration = 0.2f;
    int maxCreate = 64;
};

// Tests derive from this fixture and spawn the field under test themselves with Spawn.
class FieldStage : public TestSupport::WorldTest {
protected:
    // Members of this class are destroyed before those of the base. Resetting the world here takes
    // down its objects while the temporary assets and the other members still exist.
    ~FieldStage() override { m_World.reset(); }

    // Writes the tuning assets and the block template, then builds the pool (its first frame).
    void BuildStage(const StageParams& params = {}) {
        // The files must exist before the creator is spawned, because it refers to Templates/Block
        // by path.
        WriteParams(params);
        m_Creator = Spawn(fmt::format(R"({{"name": "BlockCreator", "components": [{{"type": "BlockCreator",
                                         "m_Block": "Templates/Block", "m_DefaultCapacity": 8,
                                         "m_MaxCreate": {}}}]}})",
                                      params.maxCreate))
                        ->GetComponent<BlockCreator>();
        Frame();
        // A failed ASSERT returns from this helper only; the calling test carries on unless it
        // checks for fatal failures itself.
        ASSERT_TRUE(m_Creator->IsInited());
    }

    // Replaces the tuning assets; objects made afterwards read the new values.
    void WriteParams(const StageParams& params) {
        // Kept because FillBasket derives its waiting time from the collect duration.
        m_Params = params;
        m_Assets.Write("Params/BlockParam.json",
                       fmt::format(R"({{"type": "BlockParam", "m_Width": {}, "m_Height": {}, "m_Depth": {},
                                      "m_Price": {}}})",
                                   params.blockWidth, params.blockHeight, params.blockDepth, params.price));
        m_Assets.Write("Params/BackBasketParam.json",
                       fmt::format(R"({{"type": "BackBasketParam", "m_MaxBlockNum": {},
                                      "m_BlockCollectDuration": {}}})",
                                   params.maxBlockNum, params.collectDuration));
        m_Assets.Write("Params/BlockFieldParam.json",
                       fmt::format(R"({{"type": "BlockFieldParam", "m_Margin": {}, "m_EnterScale": {},
                                      "m_EnterScaleDuration": {}}})",
                                   params.margin, params.enterScale, params.enterScaleDuration));
        m_Assets.Write("Params/BlockCreateFieldParam.json",
                       fmt::format(R"({{"type": "BlockCreateFieldParam", "m_CollectInterval": {}}})",
                                   params.collectInterval));
        m_Assets.Write("Params/BlockPaymentFieldParam.json",
                       fmt::format(R"({{"type": "BlockPaymentFieldParam", "m_PaymentInterval": {},
                                      "m_PaymentDuration": {}}})",
                                   params.paymentInterval, params.paymentDuration));
        // The collider is centred at half the block's height, so its bottom lies at the block's
        // origin: a height of 0.5 gives a centre of 0.25 and a box from 0 to 0.5.
        m_Assets.Write("Templates/Block.json", fmt::format(R"({{"name": "Block", "layer": 6, "components": [
                                      {{"type": "BoxCollider", "m_IsTrigger": true, "m_Center": [0, {}, 0],
                                       "m_Size": [{}, {}, {}]}},
                                      {{"type": "Block", "m_BoxCollider": "."}}]}})",
                                                           params.blockHeight / 2, params.blockWidth,
                                                           params.blockHeight, params.blockDepth));
        // Without clearing both caches, a later load could return the asset or block template read
        // from the previous files.
        Engine::Assets::ClearCache();
        Engine::Template::ClearCache();
    }

    // Instantiates an object from inline JSON, without rotation. If the text yields no template,
    // the test is marked as failed with the JSON in the message, and null is returned.
    Engine::SceneObject* Spawn(const std::string& json, Engine::Vector3 position = Engine::Vector3(0.0f)) {
        std::shared_ptr<Engine::Template> tmpl = Engine::Template::FromText("Test/Spawned", json);
        EXPECT_TRUE(tmpl) << json;
        if (!tmpl)
            return nullptr;
        return Engine::Instantiate(*tmpl, position, Engine::Math::Identity());
    }

    // The player: a small box on a rigid body that floats, with its basket on its back.
    BackBasket* SpawnPlayer(Engine::Vector3 position) {
        // The origin is at the player's feet: a centre of 0.5 and a height of 1 span y from 0 to
        // 1. The basket point sits at the top, 0.3 behind the centre. Frozen rotation keeps
        // contacts from tipping the body and swinging the basket away.
        Engine::SceneObject* player = Spawn(R"({"name": "Player", "layer": 3, "components": [
                {"type": "BoxCollider", "m_Center": [0, 0.5, 0], "m_Size": [0.4, 1, 0.4]},
                {"type": "Rigidbody", "m_UseGravity": false, "m_FreezeRotationX": true,
                 "m_FreezeRotationY": true, "m_FreezeRotationZ": true},
                {"type": "BackBasket", "m_BackBasketParam": "Params/BackBasketParam",
                 "m_BlockParam": "Params/BlockParam", "m_BackBasketTransform": "Back"}],
              "children": [{"name": "Back", "position": [0, 1, -0.3]}]})",
                                            position);
        return player->GetComponent<BackBasket>();
    }

    // Places the player at once; the next physics step reports what it now stands in.
    static void Teleport(BackBasket* player, Engine::Vector3 position) {
        // The velocity is cleared first, so speed left from an earlier move does not carry the
        // body away from its new place.
        Engine::Rigidbody* body = player->GetComponent<Engine::Rigidbody>();
        body->SetVelocity(Engine::Vector3(0.0f));
        body->SetPosition(position);
    }

    // Walks the player's body to `target` at `speed` and stops it there; the frames it took.
    int WalkTo(BackBasket* player, Engine::Vector3 target, float speed = 3.0f) {
        Engine::Rigidbody* body = player->GetComponent<Engine::Rigidbody>();
        // Distance covered in one frame at 60 frames per second: a speed of 3 gives 0.05. The loop
        // ends within that distance, since another full step could overshoot, and the remainder is
        // closed by setting the position.
        const float step = speed / 60.0f;
        int frames = 0;
        // The limit of 600 frames, ten seconds, stops a blocked walk from hanging the test. The
        // body is then still put at the target, so a result of 600 is the sign that it may not
        // have arrived by walking.
        while (Engine::Math::Distance(body->Position(), target) > step && frames < 600) {
            // The direction is worked out anew each frame, so a body pushed aside still heads for
            // the target.
            body->SetVelocity(Engine::Math::Normalized(target - body->Position()) * speed);
            Frame();
            ++frames;
        }
        body->SetVelocity(Engine::Vector3(0.0f));
        body->SetPosition(target);
        return frames;
    }

    // Fills the basket with blocks from the pool and lets their flights land.
    void FillBasket(BackBasket* basket, int blocks) {
        for (int i = 0; i < blocks; ++i) {
            Block* block = m_Creator->Get();
            ASSERT_TRUE(block);
            // Switched off before the handover so that the block's own trigger takes no part in
            // contacts while it flies to the basket.
            block->SetEnableCollider(false);
            ASSERT_TRUE(basket->Collect(block));
        }
        // No frame runs between the collects, so all flights start together and one wait covers
        // them. With the default duration this is 0.2 + 0.05 = 0.25 seconds, the extra being a
        // margin of three frames.
        RunSeconds(m_Params.collectDuration + 0.05f);
    }

    // Counts across the whole pool, and needs BuildStage to have set the creator.
    int ActiveBlocks() const { return m_Creator->Pool()->CountActive(); }

    TestSupport::TempAssets m_Assets;
    StageParams m_Params;
    // Not owned: the component belongs to the world and goes with it.
    BlockCreator* m_Creator = nullptr;
};

} // namespace FieldTest
