// The shipped field templates, with the shipped tuning assets: each is wired and waits as the
// stage expects.
#include "Games/Scenes/MainGame/Objects/BlockCreateField.h"
#include "Games/Scenes/MainGame/Objects/BlockPaymentField.h"
#include "Games/Scenes/MainGame/Objects/ObjectData.h"
#include "Games/Scenes/MainGame/Objects/StageResetField.h"
#include "engine/app/FrameSchedule.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Asset.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/Template.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Engine;
using Games::Scenes::MainGame::Objects::BlockCreateField;
using Games::Scenes::MainGame::Objects::BlockPaymentField;
using Games::Scenes::MainGame::Objects::ObjectData;
using Games::Scenes::MainGame::Objects::StageResetField;
using ObjectState = Games::Saves::SaveData::ObjectData::State;

namespace {

// Pairs a template path with the checks for it. A failed ASSERT inside a check returns from that
// function alone, so the loop still goes on to the next template.
struct Case {
    const char* path;
    // Checks the instantiated template; runs one frame of the world where it needs one.
    std::function<void(SceneObject& object, Engine::World& world, LogCapture& log)> check;
};

const Case CASES[] = {
    {"Templates/Fields/BlockCreateField",
     [](SceneObject& object, Engine::World& world, LogCapture& log) {
         auto* field = object.GetComponent<BlockCreateField>();
         ASSERT_TRUE(field);
         EXPECT_FALSE(field->IsEnabled()) << "a field must not produce before its object completes";
         // The object is handed over as already completed, the state in which a field may produce;
         // the field was still disabled just before this.
         field->Init(std::make_shared<ObjectData>(1, ObjectState::Completed, std::vector<int>{}, 0, 0, 0), 2,
                     20);
         EXPECT_TRUE(field->IsInited());
         // Only a lower bound, so the shipped grid can be retuned without touching this test.
         EXPECT_GE(field->XCount(), 1);
         EXPECT_GE(field->ZCount(), 1);
         field->SetRun(true);
         world.RunFrame(1.0f / 60.0f);
         // The capture began before the template was loaded, so this covers loading, Init and the
         // frame together.
         EXPECT_EQ(log.Count(LogLevel::Error), 0);
     }},
    {"Templates/Fields/BlockPaymentField",
     [](SceneObject& object, Engine::World& world, LogCapture& log) {
         auto* field = object.GetComponent<BlockPaymentField>();
         ASSERT_TRUE(field);
         EXPECT_FALSE(field->IsEnabled());
         // The scene points the field at its object; the template cannot know it.
         EXPECT_EQ(log.Count(LogLevel::Error), 0);
         // Init is what reports the unset root, so the check for zero errors has to come before it
         // and the check for the message after it.
         field->Init(std::make_shared<ObjectData>(1, ObjectState::Opened, std::vector<int>{}, 0, 20, 0), 20);
         EXPECT_TRUE(field->IsInited());
         EXPECT_TRUE(log.Contains(LogLevel::Error, "m_ObjectRoot is not set"));
         field->SetRun(true);
         // Read before any frame has run, so the label must already be filled in by Init or
         // SetRun: nothing paid of the 20 passed above.
         EXPECT_EQ(object.GetTransform()->Find("Visual/Label")->GetComponent<TextMesh>()->Text(),
                   "CREATE\n<sprite name=\"BlockIcon\">0/20");
         EXPECT_NEAR(field->PaymentTarget().y, 1.0f, 1e-4f);
         world.RunFrame(1.0f / 60.0f);
     }},
    {"Templates/Fields/StageResetField",
     [](SceneObject& object, Engine::World& world, LogCapture& log) {
         auto* field = object.GetComponent<StageResetField>();
         ASSERT_TRUE(field);
         EXPECT_FLOAT_EQ(field->ExeStayTime(), 5.0f);
         // The gauge empties at start, through its own material.
         auto* gauge = object.GetTransform()->Find("Gauge")->GetComponent<SpriteRenderer>();
         ASSERT_TRUE(gauge->SharedMaterial());
         // Filled on purpose first: without this, a gauge that was empty anyway would pass the
         // check for 0 after the frame.
         gauge->SharedMaterial()->SetFloat(StageResetField::MATERIAL_FILL_AMOUNT, 1.0f);
         world.RunFrame(1.0f / 60.0f);
         EXPECT_TRUE(gauge->SharedMaterial()->HasFloat(StageResetField::MATERIAL_FILL_AMOUNT));
         EXPECT_FLOAT_EQ(gauge->FillAmount(), 0.0f);
         EXPECT_EQ(gauge->GetFillMethod(), FillMethod::Radial);
         EXPECT_EQ(log.Count(LogLevel::Error), 0);
     }},
};

// The shipped assets for the test; the roots and caches as they were afterwards.
class ShippedAssets {
public:
    // Replaces the roots instead of adding to them, so a file of the same name under another root
    // cannot stand in for the shipped one.
    ShippedAssets() : m_Saved(AssetPaths::Roots()) { AssetPaths::SetRoots({BLOCKTOWN_SOURCE_ASSETS}); }
    ~ShippedAssets() {
        // The roots go back before the caches are emptied, so whatever is loaded next is read
        // again through the restored roots and not taken from this test's copies.
        AssetPaths::SetRoots(m_Saved);
        Assets::ClearCache();
        Template::ClearCache();
    }

private:
    std::vector<std::filesystem::path> m_Saved;
};

} // namespace

// Each case gets its own world, clock and log, so neither a running field nor an expected error
// reaches the next one. The shipped roots are held outside the loop and outlive every world made
// in it.
TEST(FieldTemplateTest, EachShippedFieldIsWiredAndWaitsAsTheStageExpects) {
    const ShippedAssets assets;
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.path);
        // Emptied for each case, so that the template is read from its file and not from what an
        // earlier case or test left cached.
        Assets::ClearCache();
        Template::ClearCache();
        Time::Reset();
        Engine::World world;
        Engine::FrameSchedule::Install(world);
        world.CreateScene("Test");
        // Must exist before the template is loaded, since the checks also judge the errors
        // reported while loading and instantiating.
        LogCapture log;
        std::shared_ptr<Template> tmpl = Template::LoadAsset(c.path);
        ASSERT_TRUE(tmpl);
        SceneObject* object = Instantiate(*tmpl);
        ASSERT_TRUE(object);
        c.check(*object, world, log);
    }
}
