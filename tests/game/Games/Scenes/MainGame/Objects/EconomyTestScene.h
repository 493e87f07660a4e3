#pragma once
// A small stage for the block economy tests: tuning assets written per test (on top of the real
// assets, so the block template and sounds are the shipped ones), the camera target manager, the
// sound manager with enough pitched sources to hear every collect of a test, a block pool and a
// player whose back basket sits on a rigid body.
#include "Games/Audios/AudioManager.h"
#include "Games/Scenes/MainGame/Objects/BlockCreator.h"
#include "Games/Scenes/MainGame/Players/BackBasket.h"
#include "Libraries/Devices/Vibration.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Asset.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"
#include "support/Wav.h"

#include <cstdint>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace EconomyTest {

using Games::Audios::AudioManager;
using Games::Audios::SEParam;
using Games::Scenes::MainGame::Objects::Block;
using Games::Scenes::MainGame::Objects::BlockCreator;
using Games::Scenes::MainGame::Players::BackBasket;

constexpr int PITCHED_SOURCES = 16;
constexpr float FRAME = 1.0f / 60.0f;

class EconomyScene : public TestSupport::WorldTest {
protected:
    EconomyScene() : m_SavedRoots(Engine::AssetPaths::Roots()) {
        std::vector<std::filesystem::path> roots{m_Assets.Path()};
        roots.insert(roots.end(), m_SavedRoots.begin(), m_SavedRoots.end());
        Engine::AssetPaths::SetRoots(roots);
        ClearCaches();
        // Sounds last as long as their clips on the test's own clock, which stands still inside
        // a frame: every play of one test instant keeps its source.
        World().GetSystem<Engine::AudioSystem>().UseBackend(
            std::make_unique<Engine::NullBackend>([] { return Engine::Time::RealtimeSinceStartup(); }));
        Libraries::Devices::Vibration::ResetRequests();
        WriteSilentWav("Sounds/TestLong.wav", 10);
        m_Assets.Write("Params/TestSEParam.json", R"({"type": "SEParam", "m_SoundEffects": [
            {"m_Clip": null},
            {"m_Clip": "Sounds/TestLong", "m_MaxPlayingCount": 64},
            {"m_Clip": "Sounds/TestLong", "m_MaxPlayingCount": 64},
            {"m_Clip": "Sounds/TestLong", "m_MaxPlayingCount": 64}]})");
        SetBlockParam(1);
        SetBasketParam(10);
    }
    ~EconomyScene() override {
        m_World.reset();
        Engine::AssetPaths::SetRoots(m_SavedRoots);
        ClearCaches();
    }

    // A mono 16-bit WAV of silence: long enough that no play of a test ends and frees its source.
    void WriteSilentWav(const std::string& relative, int seconds) {
        m_Assets.Write(relative, TestSupport::SilentWav(static_cast<float>(seconds)));
    }

    static void ClearCaches() {
        Engine::Assets::ClearCache();
        Engine::Template::ClearCache();
        Engine::AudioClip::ClearCache();
    }

    // Asset changes take effect for objects loaded afterwards.
    void SetBlockParam(int price, float height = 0.25f) {
        m_Assets.Write("Params/TestBlockParam.json",
                       fmt::format(R"({{"type": "BlockParam", "m_Width": 0.5, "m_Height": {}, "m_Depth": 0.5,
                                   "m_Price": {}}})",
                                   height, price));
        Engine::Assets::ClearCache();
    }
    void SetBasketParam(int maxBlockNum, float collectDuration = 0.25f) {
        m_Assets.Write("Params/TestBackBasketParam.json",
                       fmt::format(R"({{"type": "BackBasketParam", "m_MaxBlockNum": {},
                                   "m_BlockCollectDuration": {}}})",
                                   maxBlockNum, collectDuration));
        Engine::Assets::ClearCache();
    }

    bool LoadObjects(const std::vector<std::string>& objects) {
        std::string text = R"({"name": "Economy", "objects": [)";
        for (size_t i = 0; i < objects.size(); ++i) {
            text += (i ? "," : "");
            text += objects[i];
        }
        text += "]}";
        World().BeginActivationBatch();
        const bool ok = Engine::SceneLoader::LoadSceneDocument(*World().ActiveScene(),
                                                               Engine::Json::parse(text), "economy-test");
        World().EndActivationBatch();
        return ok;
    }

    static std::string CamerasObject() {
        return R"({"name": "Cameras", "components": [
            {"type": "CameraTargetGroupManager", "m_TargetAssistantTrans": "Cameras/Assistant"}],
            "children": [{"name": "Assistant", "position": [0, -1, 0]}]})";
    }
    static std::string AudioObject() {
        std::string pitched, children;
        for (int i = 0; i < PITCHED_SOURCES; ++i) {
            pitched += fmt::format(R"({}"Audio/Pitch{}")", i ? "," : "", i);
            children += fmt::format(R"({}{{"name": "Pitch{}", "components": [{{"type": "AudioSource"}}]}})",
                                    i ? "," : "", i);
        }
        return fmt::format(R"({{"name": "Audio", "components": [{{"type": "AudioSource"}},
            {{"type": "AudioManager", "m_SEParam": "Params/TestSEParam", "m_AudioSource": "Audio",
              "m_PitchAudioSource": [{}]}}], "children": [{}]}})",
                           pitched, children);
    }
    static std::string BlockCreatorObject(int maxCreate,
                                          const std::string& blockTemplate = "Templates/Block") {
        return fmt::format(R"({{"name": "Blocks", "components": [{{"type": "BlockCreator",
            "m_Block": "{}", "m_DefaultCapacity": 4, "m_MaxCreate": {}}}]}})",
                           blockTemplate, maxCreate);
    }
    // A floating player: a unit box on a rigid body, its basket one unit above its centre.
    static std::string PlayerObject(Engine::Vector3 position) {
        return fmt::format(R"({{"name": "Player", "layer": 3, "position": [{}, {}, {}], "components": [
            {{"type": "BoxCollider", "m_Size": [1, 1, 1]}},
            {{"type": "Rigidbody", "m_UseGravity": false, "m_FreezeRotationX": true, "m_FreezeRotationY": true,
              "m_FreezeRotationZ": true}},
            {{"type": "BackBasket", "m_BackBasketParam": "Params/TestBackBasketParam",
              "m_BlockParam": "Params/TestBlockParam", "m_BackBasketTransform": "Player/Basket"}}],
            "children": [{{"name": "Basket", "position": [0, 1, 0]}}]}})",
                           position.x, position.y, position.z);
    }

    // The usual stage: cameras, sound, a pool of `maxCreate` blocks and the player at the origin;
    // one frame runs so that the pool exists.
    void LoadStage(int maxCreate = 20, Engine::Vector3 playerPosition = {0, 0, 0}) {
        ASSERT_TRUE(LoadObjects(
            {CamerasObject(), AudioObject(), BlockCreatorObject(maxCreate), PlayerObject(playerPosition)}));
        Frame();
        ASSERT_TRUE(BlockCreator::Instance() && BlockCreator::Instance()->IsInited());
    }

    BackBasket& Basket() { return *World().ActiveScene()->Find("Player")->GetComponent<BackBasket>(); }
    Engine::Transform* BasketPoint() { return World().ActiveScene()->Find("Player/Basket")->GetTransform(); }
    Engine::Rigidbody& PlayerBody() {
        return *World().ActiveScene()->Find("Player")->GetComponent<Engine::Rigidbody>();
    }
    float AssistantHeight() {
        return World().ActiveScene()->Find("Cameras/Assistant")->GetTransform()->Position().y;
    }
    AudioManager& Audio() { return *AudioManager::Instance(); }

    // A pooled block lying at a world position.
    Block* BlockAt(Engine::Vector3 position) {
        Block* block = BlockCreator::Instance()->Get();
        if (block)
            block->GetTransform()->SetPosition(position);
        return block;
    }

    // The sound requests so far, in order.
    std::vector<SEParam::SEType> SoundsPlayed() {
        std::vector<SEParam::SEType> types;
        for (const AudioManager::PlayData& record : Audio().PlayDataList())
            types.push_back(record.SEType);
        return types;
    }
    // The pitch each pitched source was last given, for the first `count` of them.
    std::vector<float> Pitches(int count) {
        std::vector<float> pitches;
        for (int i = 0; i < count; ++i)
            pitches.push_back(World()
                                  .ActiveScene()
                                  ->Find(fmt::format("Audio/Pitch{}", i))
                                  ->GetComponent<Engine::AudioSource>()
                                  ->Pitch());
        return pitches;
    }

    TestSupport::TempDir m_Assets;
    std::vector<std::filesystem::path> m_SavedRoots;
};

} // namespace EconomyTest
