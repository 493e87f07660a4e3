/*
 * Checks three small debugging aids in isolation: a label that finds its own object and text, an
 * attribute that gathers enum names into a list, and the failure path of the menu creator. No
 * stage or start-up is involved; each test builds just what it needs in an empty world.
 */
#include "Debugs/DebugParam.h"
#include "Games/Debugs/DebugMenuCreator.h"
#include "Games/Debugs/DebugObjectIdText.h"
#include "Games/Debugs/EnumIndexAttribute.h"
#include "engine/core/Log.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Engine;
using Games::Debugs::DebugMenuCreator;
using Games::Debugs::DebugObjectIdText;
using Games::Debugs::EnumIndexAttribute;
using Games::Scenes::MainGame::Objects::StageObject;

namespace {
class DebugToolsTest : public TestSupport::WorldTest {
protected:
    // The creator is a singleton that remembers whether it failed, so it is reset before and after
    // each test.
    DebugToolsTest() { DebugMenuCreator::ResetInstance(); }
    ~DebugToolsTest() override { DebugMenuCreator::ResetInstance(); }
};
} // namespace

TEST_F(DebugToolsTest, ObjectIdLabelFindsItsObjectAndTextAndRemovesItselfAtItsFirstFrame) {
    SceneObject* house = SceneObject::Create("House");
    StageObject* stageObject = house->AddComponent<StageObject>();
    SceneObject* model = SceneObject::Create("Model", house->GetTransform());
    SceneObject* label = SceneObject::Create("IdLabel", model->GetTransform());
    TextMesh* text = label->AddComponent<TextMesh>();
    DebugObjectIdText* idText = label->AddComponent<DebugObjectIdText>();
    // Reset() fills the references from the hierarchy: the stage object sits two levels up, while
    // the text is on the label itself.
    idText->Reset();
    EXPECT_EQ(idText->Object(), stageObject);
    EXPECT_EQ(idText->Text(), text);

    Ref<SceneObject> labelRef(label);
    // The label's object destroys itself on its first frame, so label, text and idText must not be
    // used after this line.
    Frame();
    EXPECT_FALSE(labelRef) << "gone in the running game";
    EXPECT_TRUE(model->ActiveInHierarchy()) << "only its own object";
}

TEST_F(DebugToolsTest, EnumIndexKeepsTheValueNamesInOrder) {
    // The 9 is the number of values to ask the name function for, from 0 for "None" to 8 for
    // "GridLayoutGroup".
    const EnumIndexAttribute attribute(&Debugs::DebugParam::UITypeName, 9);
    EXPECT_EQ(attribute.Names(),
              (std::vector<std::string>{"None", "Space", "Button", "Toggle", "IntSlider", "FloatSlider",
                                        "HorizontalLayoutGroup", "VerticalLayoutGroup", "GridLayoutGroup"}));
}

TEST_F(DebugToolsTest, CreatorWithoutAResourcesManagerFailsOnceAndSaysWhy) {
    LogCapture log;
    DebugMenuCreator& creator = DebugMenuCreator::Instance();
    creator.Create();
    // The second call must not try again or log again, which is why a single error is expected
    // below.
    creator.Create();
    EXPECT_TRUE(creator.IsFailed());
    EXPECT_FALSE(creator.IsCompleted());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no ResourcesManager"));
}
