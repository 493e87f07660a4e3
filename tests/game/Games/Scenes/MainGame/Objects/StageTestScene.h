#pragma once
// A small stage for the stage-object tests: the real templates and tuning assets, with per-test
// files layered on top (the object table, a save file, sound and effect tables whose plays can be
// counted). It holds the save data, the table, the sound and effect managers, a block pool, the
// stage object manager with a navigation surface on a ground, and the walker manager; stage
// objects are added by each test.
#include "Games/Audios/AudioManager.h"
#include "Games/DataTables/ObjectTable.h"
#include "Games/Effects/EffectManager.h"
#include "Games/Saves/SaveDataManager.h"
#include "Games/Scenes/MainGame/Backgrounds/Ground.h"
#include "Games/Scenes/MainGame/NonPlayers/NonPlayerManager.h"
#include "Games/Scenes/MainGame/Objects/BlockCreator.h"
#include "Games/Scenes/MainGame/Objects/StageObject.h"
#include "Games/Scenes/MainGame/Objects/StageObjectManager.h"
#include "NavMeshSurfaceCreator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullBackend.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshSourceTag.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Asset.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"
#include "support/Wav.h"

#include <cstdint>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace StageTest {

using Games::Audios::AudioManager;
using Games::Audios::SEParam;
using Games::Effects::EffectManager;
using Games::Effects::EffectParam;
using Games::Saves::SaveData;
using Games::Saves::SaveDataManager;
using Games::Scenes::MainGame::Objects::StageObject;
using Games::Scenes::MainGame::Objects::StageObjectManager;
using ObjectState = SaveData::ObjectData::State;

constexpr float FRAME = 1.0f / 60.0f;
constexpr int FRAMES_PER_SECOND = 60;

// The table of the shipped example objects: a home that stands from the start, a house waiting
// for it, and a shop and a road that both wait for the house.
constexpr const char* STAGE_TABLE = R"({"Elements": [
    {"Id": 1, "ProductionLimit": 6, "Production": 2, "CompletedIds": [], "NeedBlockNum": 0},
    {"Id": 2, "ProductionLimit": 6, "Production": 2, "CompletedIds": [1], "NeedBlockNum": 3},
    {"Id": 3, "ProductionLimit": 6, "Production": 2, "CompletedIds": [2], "NeedBlockNum": 2},
    {"Id": 4, "ProductionLimit": 0, "Production": 0, "CompletedIds": [0, 2], "NeedBlockNum": 4}]})";

// Reads its rows straight from a text, without the resources manager.
class TestObjectTable : public Games::DataTables::ObjectTable {
public:
    void Load(const std::string& text) { OnCompletedLoad(text); }
};

class StageScene : public TestSupport::WorldTest {
protected:
    StageScene() : m_SavedRoots(Engine::AssetPaths::Roots()) {
        std::vector<std::filesystem::path> roots{m_Assets.Path()};
        roots.insert(roots.end(), m_SavedRoots.begin(), m_SavedRoots.end());
        Engine::AssetPaths::SetRoots(roots);
        ClearCaches();
        Engine::Paths::SetPersistentDataPath(m_Data.Path());
        World().GetSystem<Engine::AudioSystem>().UseBackend(
            std::make_unique<Engine::NullBackend>([] { return Engine::Time::RealtimeSinceStartup(); }));
        WriteSilentWav("Sounds/TestLong.wav", 30);
        m_Assets.Write("Params/TestSEParam.json", R"({"type": "SEParam", "m_SoundEffects": [
            {"m_Clip": null},
            {"m_Clip": "Sounds/TestLong", "m_MaxPlayingCount": 64},
            {"m_Clip": "Sounds/TestLong", "m_MaxPlayingCount": 64},
            {"m_Clip": "Sounds/TestLong", "m_MaxPlayingCount": 64},
            {"m_Clip": "Sounds/TestLong", "m_MaxPlayingCount": 64},
            {"m_Clip": "Sounds/TestLong", "m_MaxPlayingCount": 64}]})");
        // Bursts without particles never end, so every play leaves one instance behind.
        m_Assets.Write("Templates/TestFx/Burst.json", R"({"name": "Burst"})");
        m_Assets.Write("Params/TestEffectParam.json", R"({"type": "EffectParam", "m_Effects": [
            {"m_EffectTemplate": null},
            {"m_EffectTemplate": "Templates/TestFx/Burst"}, {"m_EffectTemplate": "Templates/TestFx/Burst"},
            {"m_EffectTemplate": "Templates/TestFx/Burst"}, {"m_EffectTemplate": "Templates/TestFx/Burst"}]})");
    }
    ~StageScene() override {
        m_World.reset();
        Engine::Paths::SetPersistentDataPath({});
        Engine::AssetPaths::SetRoots(m_SavedRoots);
        ClearCaches();
    }

    static void ClearCaches() {
        Engine::Assets::ClearCache();
        Engine::Template::ClearCache();
        Engine::AudioClip::ClearCache();
    }

    void WriteSilentWav(const std::string& relative, int seconds) {
        m_Assets.Write(relative, TestSupport::SilentWav(static_cast<float>(seconds)));
    }

    void WriteSave(const std::string& json) const { m_Data.Write("savedata.json", json); }
    std::string ReadSave() const {
        // The file follows the record off the main thread: let it catch up first.
        if (SaveDataManager* saves = SaveDataManager::Instance())
            saves->Flush();
        std::ifstream in(m_Data.Path() / "savedata.json", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The managers (and, with `objects`, stage objects after them), then one frame so that
    // everyone has registered. The table is loaded, the save file read.
    void LoadStage(const std::vector<std::string>& objects, const std::string& table = STAGE_TABLE) {
        std::string text = R"({"name": "Stage", "objects": [)" + ManagerObjects();
        for (const std::string& object : objects)
            text += "," + object;
        text += "]}";
        World().BeginActivationBatch();
        ASSERT_TRUE(Engine::SceneLoader::LoadSceneDocument(*World().ActiveScene(), Engine::Json::parse(text),
                                                           "stage-test"));
        World().EndActivationBatch();
        Engine::SceneObject* data = Engine::SceneObject::Create("Data");
        data->AddComponent<SaveDataManager>()->LoadSaveData();
        data->AddComponent<TestObjectTable>()->Load(table);
        Frame();
    }
    // What the main flow does at its start: walkers first, then the stage objects.
    void InitStage() {
        Games::Scenes::MainGame::NonPlayers::NonPlayerManager::Instance()->Init();
        Manager().Init();
    }

    static std::string ManagerObjects() {
        return R"({"name": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
            {"name": "GameplayCamera", "position": [0, 10, -12], "components": [
                {"type": "VirtualCamera", "m_Priority": 10}]},
            {"name": "Audio", "components": [{"type": "AudioSource"},
                {"type": "AudioManager", "m_SEParam": "Params/TestSEParam", "m_AudioSource": "Audio"}]},
            {"name": "Effects", "components": [{"type": "EffectManager", "m_EffectParam": "Params/TestEffectParam"}]},
            {"name": "Blocks", "components": [{"type": "BlockCreator", "m_Block": "Templates/Block",
                "m_DefaultCapacity": 8, "m_MaxCreate": 64}]},
            {"name": "NonPlayers", "components": [{"type": "NonPlayerManager"}]},
            {"name": "Stage", "components": [
                {"type": "NavMeshSurface"},
                {"type": "NavMeshSurfaceCreator", "m_NavMeshSurface": "Stage"},
                {"type": "StageObjectManager", "m_NavMeshSurfaceCreator": "Stage"}],
             "children": [{"name": "Ground", "position": [0, -0.05, 0], "components": [
                {"type": "MeshFilter", "m_Mesh": "Meshes/Cube"},
                {"type": "NavMeshSourceTag", "m_Kind": 0, "m_Size": [60, 0.1, 60]},
                {"type": "Ground", "m_MeshFilter": "Stage/Ground"}]}]})";
    }
    // An instance of a shipped stage-object template.
    static std::string Instance(const std::string& templateName, const std::string& name, int objectId,
                                Engine::Vector3 position, bool firstMaxCreate = false) {
        return fmt::format(
            R"({{"template": "Templates/StageObjects/{}", "name": "{}", "position": [{}, {}, {}],
            "set": {{"StageObject": {{"m_ObjectId": {}, "m_FirstMaxCreate": {}}}}}}})",
            templateName, name, position.x, position.y, position.z, objectId,
            firstMaxCreate ? "true" : "false");
    }
    // The example stage: Home (1) at the origin, House (2), Shop (3) and Road (4) around it.
    void LoadExampleStage() {
        LoadStage({Instance("House", "Home", 1, {0, 0, 0}, true), Instance("House", "House", 2, {10, 0, 0}),
                   Instance("House", "Shop", 3, {-10, 0, 0}), Instance("Road", "Road", 4, {0, 0, 10})});
    }

    // Runs frames until the condition holds (tested after each frame); the frames it took, or -1.
    int FramesUntil(const std::function<bool()>& condition, int maxFrames = 20 * FRAMES_PER_SECOND) {
        for (int frames = 1; frames <= maxFrames; ++frames) {
            Frame();
            if (condition())
                return frames;
        }
        return -1;
    }

    StageObjectManager& Manager() { return *StageObjectManager::Instance(); }
    Engine::SceneObject* Find(const std::string& path) { return World().ActiveScene()->Find(path); }
    StageObject& Object(const std::string& name) { return *Find(name)->GetComponent<StageObject>(); }
    bool Shown(const std::string& path) { return Find(path)->ActiveInHierarchy(); }
    template <typename T> T* Get(const std::string& path) { return Find(path)->GetComponent<T>(); }
    int CameraPriority(const std::string& path) { return Get<Engine::VirtualCamera>(path)->Priority(); }
    // The virtual camera the camera rig shows.
    Engine::VirtualCamera* LiveCamera() {
        return Get<Engine::CameraBrain>("MainCamera")->ActiveVirtualCamera();
    }

    int SoundCount(SEParam::SEType type) {
        int count = 0;
        for (const AudioManager::PlayData& record : AudioManager::Instance()->PlayDataList())
            count += record.SEType == type ? 1 : 0;
        return count;
    }
    int EffectCount(EffectParam::EffectType type) {
        const EffectManager::Pool* pool = EffectManager::Instance()->FindPool(type);
        return pool ? static_cast<int>(pool->size()) : 0;
    }
    int AllEffectCount() {
        int count = 0;
        for (int type = 1; type <= 4; ++type)
            count += EffectCount(static_cast<EffectParam::EffectType>(type));
        return count;
    }
    int NavRebuildCount() { return Get<NavMeshSurfaceCreator>("Stage")->CreateCount(); }

    TestSupport::TempDir m_Assets;
    TestSupport::TempDir m_Data;
    std::vector<std::filesystem::path> m_SavedRoots;
};

} // namespace StageTest
