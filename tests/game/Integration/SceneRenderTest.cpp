// What a player sees, drawn for real: a small stage of shipped templates (the player, a production
// field with blocks and its label, the screen fade) goes through FrameBuilder and GLRenderer and
// the pixels are checked where the camera says each thing is. Needs a display: run under
// xvfb-run -a -s "-screen 0 1280x1400x24". Without a GL context the tests skip.
#include "Games/Fades/FadeManager.h"
#include "Games/Scenes/MainGame/Objects/BlockCreateField.h"
#include "Games/Scenes/MainGame/Objects/BlockCreator.h"
#include "Games/Scenes/MainGame/Objects/ObjectData.h"
#include "engine/camera/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/framestep/FrameBuilder.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/PixelImage.h"
#include "engine/gfx/RenderFrame.h"
#include "engine/gfx/SpriteAtlas.h"
#include "engine/gfx/gl/GLRenderer.h"
#include "engine/platform/window/Window.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/SpriteFolder.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Screen.h"
#include "support/GLTest.h"
#include "support/TestWorld.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

using namespace Engine;
using Games::Fades::FadeManager;
using Games::Scenes::MainGame::Objects::Block;
using Games::Scenes::MainGame::Objects::BlockCreateField;
using Games::Scenes::MainGame::Objects::BlockCreator;
using Games::Scenes::MainGame::Objects::ObjectData;
using ObjectState = Games::Saves::SaveData::ObjectData::State;

namespace {

using TestSupport::Around;
using TestSupport::At;
using TestSupport::Pixel;

// The shipped field's label colour once the field runs, and the outline the renderer gives it.
bool IsLabelFill(const Pixel& p) {
    return p.r > 0.8f && p.g > 0.55f && p.g < 0.92f && p.b < 0.4f;
}

constexpr int WIDTH = 720;
constexpr int HEIGHT = 1280;
constexpr int LYING_BLOCKS = 9;
const Vector3 PLAYER_AT{-2.0f, 0.0f, -0.8f};
const Vector3 FIELD_AT{1.6f, 0.0f, 0.8f};
// Open ground away from everything and from every shadow (the sun shines towards +x, +z).
const Vector3 OPEN_GROUND{-0.6f, 0.0f, -4.2f};

class SceneRenderTest : public TestSupport::GLSuite<SceneRenderTest, TestSupport::WorldTest> {
public:
    static WindowSettings SuiteWindow() {
        WindowSettings settings;
        settings.title = "blocktown scene render test";
        settings.width = WIDTH;
        settings.height = HEIGHT;
        settings.resizable = false;
        return settings;
    }
    static constexpr bool BOLD_TEXT = false;

protected:
    void SetUpGL() override {
        UI::Screen::SetSize(m_Size.x, m_Size.y);
        FrameBuilder& scene = World().GetSystem<FrameBuilder>();
        scene.SetFont(s_Font->IsLoaded() ? s_Font : nullptr);
        scene.SetSprites(s_Sprites);
    }
    ~SceneRenderTest() override {
        m_World.reset(); // scene objects before the screen they were laid out on
        UI::Screen::Reset();
    }

    // Ground, camera, block pool, the shipped player and a running production field with blocks
    // lying on it, as a scene load would build them.
    void BuildStage() {
        const std::string doc = R"({"objects": [
            {"name": "MainCamera", "tag": "MainCamera", "position": [0, 12, -10], "rotation": [52, 0, 0],
             "components": [{"type": "Camera", "m_FieldOfView": 50, "m_NearClipPlane": 0.3}]},
            {"name": "Ground", "position": [0, -0.1, 0], "scale": [40, 0.2, 40], "components": [
              {"type": "MeshFilter", "m_Mesh": "Meshes/Cube"},
              {"type": "MeshRenderer", "m_Material": "Params/Stage/Materials/Grass", "m_CastShadows": false}]},
            {"name": "Blocks", "components": [{"type": "BlockCreator", "m_Block": "Templates/Block",
              "m_DefaultCapacity": 16, "m_MaxCreate": 64}]},
            {"template": "Templates/Stage/Characters/Player", "name": "Player"},
            {"template": "Templates/Fields/BlockCreateField", "name": "Field"}]})";
        World().BeginActivationBatch();
        const bool loaded = SceneLoader::LoadSceneDocument(*World().ActiveScene(), nlohmann::json::parse(doc),
                                                           "scene render test");
        World().EndActivationBatch();
        ASSERT_TRUE(loaded);
        m_Player = Find("Player");
        m_Field = Find("Field")->GetComponent<BlockCreateField>();
        ASSERT_TRUE(m_Player && m_Field);
        m_Player->GetTransform()->SetPosition(PLAYER_AT);
        m_Field->GetTransform()->SetPosition(FIELD_AT);
        Frame(); // the block pool is made on its first frame

        m_Data =
            std::make_shared<ObjectData>(1, ObjectState::Completed, std::vector<int>{}, 0, 0, LYING_BLOCKS);
        m_Field->Init(m_Data, 3, 16);
        ASSERT_TRUE(m_Field->IsInited());
        m_Field->SetRun(true);
        ASSERT_EQ(m_Field->CreatedBlockCount(), LYING_BLOCKS);
        Frames(2);
    }

    SceneObject* Find(const std::string& path) const { return m_World->ActiveScene()->Find(path); }

    // Builds and draws the frame, then reads it back.
    PixelImage Draw() {
        FrameBuilder& scene = World().GetSystem<FrameBuilder>();
        scene.BuildFrame(m_Frame, m_Size);
        s_GL->renderer.Render(m_Frame, m_Size);
        s_GL->window.SwapBuffers();
        PixelImage image;
        EXPECT_TRUE(s_GL->renderer.ReadPixels(image));
        EXPECT_EQ(image.Width(), m_Size.x);
        EXPECT_EQ(image.Height(), m_Size.y);
        return image;
    }

    // Where the main camera shows a world point, in pixels from the bottom left; checked on screen.
    Vector2 OnScreen(const Vector3& world) const {
        const Vector3 p = Camera::Main()->WorldToScreenPoint(world);
        EXPECT_GT(p.z, 0.0f);
        EXPECT_TRUE(p.x > 10 && p.x < static_cast<float>(m_Size.x - 10) && p.y > 10 &&
                    p.y < static_cast<float>(m_Size.y - 10))
            << "(" << world.x << ", " << world.y << ", " << world.z << ") is at " << p.x << ", " << p.y;
        return {p.x, p.y};
    }

    std::vector<Block*> LyingBlocks() const {
        std::vector<Block*> blocks;
        for (const Ref<Block>& block : m_Field->CreatedBlocks())
            if (block)
                blocks.push_back(block.Get());
        return blocks;
    }

    RenderFrame m_Frame;
    SceneObject* m_Player = nullptr;
    BlockCreateField* m_Field = nullptr;
    std::shared_ptr<ObjectData> m_Data;
};

} // namespace

TEST_F(SceneRenderTest, PlayerBlocksAndFieldLabelShowWhereTheCameraPutsThem) {
    BuildStage();
    const PixelImage seen = Draw();
    ASSERT_FALSE(HasFailure());

    // Not a blank frame: sky, ground and the things on it give many colours and real contrast.
    std::set<uint32_t> colours;
    float lumaMin = 1, lumaMax = 0;
    for (int y = 0; y < seen.Height(); y += 4)
        for (int x = 0; x < seen.Width(); x += 4) {
            const uint8_t* p = seen.Pixel(x, y);
            colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
            const float luma = At(seen, x, seen.Height() - 1 - y).Luma();
            lumaMin = std::min(lumaMin, luma);
            lumaMax = std::max(lumaMax, luma);
        }
    EXPECT_GT(colours.size(), 60u);
    EXPECT_GT(lumaMax - lumaMin, 0.4f);

    // The same view without the player, the blocks and the label: what lies under them is ground.
    const std::vector<Block*> blocks = LyingBlocks();
    ASSERT_EQ(blocks.size(), static_cast<size_t>(LYING_BLOCKS));
    TextMesh* label = Find("Field/Visual/Label")->GetComponent<TextMesh>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Text(), "<sprite name=\"BlockIcon\">3/s");
    m_Player->SetActive(false);
    for (Block* block : blocks)
        block->GetSceneObject()->SetActive(false);
    label->GetSceneObject()->SetActive(false);
    const PixelImage ground = Draw();

    const Pixel open = Around(seen, OnScreen(OPEN_GROUND));
    EXPECT_LT(open.DistanceTo(Around(ground, OnScreen(OPEN_GROUND))), 0.02f) << "nothing else changed";

    // The player's body where the camera projects it.
    const Vector2 body = OnScreen(PLAYER_AT + Vector3(0.0f, 0.92f, 0.0f));
    EXPECT_GT(Around(seen, body).DistanceTo(Around(ground, body)), 0.08f) << "the player is not drawn there";
    EXPECT_GT(Around(seen, body).DistanceTo(open), 0.08f);
    // Each block's top where the camera projects it.
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Vector2 top = OnScreen(blocks[i]->GetTransform()->Position() + Vector3(0.0f, 0.2f, 0.0f));
        EXPECT_GT(Around(seen, top, 1).DistanceTo(Around(ground, top, 1)), 0.04f) << "block " << i;
    }

    // The label: text fill and outline around its projected place, centred on it.
    const Vector2 at = OnScreen(label->GetTransform()->Position());
    int fill = 0, changed = 0;
    Vector2 sum{0.0f};
    for (int dy = -60; dy <= 60; ++dy)
        for (int dx = -140; dx <= 140; ++dx) {
            const int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
            const Pixel with = At(seen, x, y), without = At(ground, x, y);
            if (with.DistanceTo(without) < 0.1f)
                continue;
            ++changed;
            sum += Vector2(static_cast<float>(x), static_cast<float>(y));
            if (IsLabelFill(with))
                ++fill;
        }
    EXPECT_GT(fill, 150) << "too few pixels of the label's colour near " << at.x << ", " << at.y;
    EXPECT_GT(changed, 600);
    ASSERT_GT(changed, 0);
    const Vector2 centre = sum / static_cast<float>(changed);
    EXPECT_NEAR(centre.x, at.x, 25.0f);
    EXPECT_NEAR(centre.y, at.y, 25.0f);
}

TEST_F(SceneRenderTest, ScreenFadeCoversTheWholeScreenAndUncoversIt) {
    BuildStage();
    const PixelImage before = Draw();

    std::shared_ptr<Template> fadeTemplate = Template::LoadAsset("Templates/Managers/FadeManager");
    ASSERT_TRUE(fadeTemplate);
    FadeManager* fade = Instantiate(*fadeTemplate)->GetComponent<FadeManager>();
    ASSERT_TRUE(fade);
    Frame();
    ASSERT_FLOAT_EQ(fade->Progress(), 1.0f);
    const PixelImage covered = Draw();
    int notBlack = 0;
    for (int y = 0; y < covered.Height(); ++y)
        for (int x = 0; x < covered.Width(); ++x) {
            const uint8_t* p = covered.Pixel(x, y);
            if (std::max({p[0], p[1], p[2]}) > 2)
                ++notBlack;
        }
    EXPECT_EQ(notBlack, 0) << "the fade leaves pixels uncovered";

    fade->StartFade(0.0f);
    RunSeconds(FadeManager::FULL_FADE_DURATION + 0.1f);
    ASSERT_FLOAT_EQ(fade->Progress(), 0.0f);
    const PixelImage uncovered = Draw();
    // Back to the stage: the open ground looks as it did before the fade came.
    const Vector2 open = OnScreen(OPEN_GROUND);
    EXPECT_LT(Around(uncovered, open).DistanceTo(Around(before, open)), 0.02f);
    EXPECT_GT(Around(uncovered, open).Luma(), 0.3f);
}
