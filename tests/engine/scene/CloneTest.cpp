/*
 * Clones a live object tree and compares the copy with its source. The fixture loads a small scene
 * from JSON, whose card has a RectTransform, registered components, two children and references
 * both into and out of its own tree. The tests change or extend the card after loading, call
 * Instantiate and then inspect the clone. Copied values must be in place before Awake runs, and
 * references to objects inside the tree must move over to the copies.
 */
#include "engine/scene/Clone.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Holds references into and out of its own tree, and counts its wake-ups.
class Linker : public Behaviour {
    ENGINE_COMPONENT(Linker)
public:
    int m_Count = 0;
    std::vector<float> m_Steps;
    Ref<SceneObject> m_Inside;
    Ref<Transform> m_Outside;
    std::vector<Ref<Linker>> m_Linkers;
    int awakeCount = -1; // m_Count as Awake saw it

protected:
    // Records the count at wake-up. awakeCount isn't a registered field, so a clone can't receive
    // it by copying. It only gets a value if Awake runs on the clone itself.
    void Awake() override { awakeCount = m_Count; }
};
// The registered fields are what both the scene file and a clone can fill in. The names must match
// the keys in the document below.
ENGINE_REGISTER_COMPONENT(Linker) {
    fields.Add("m_Count", &Linker::m_Count);
    fields.Add("m_Steps", &Linker::m_Steps);
    fields.Add("m_Inside", &Linker::m_Inside);
    fields.Add("m_Outside", &Linker::m_Outside);
    fields.Add("m_Linkers", &Linker::m_Linkers);
}

// Not registered: a clone cannot make one.
class Unlisted : public Component {};

class CloneTest : public TestSupport::WorldTest {
protected:
    CloneTest() {
        // The card's references cover both directions: Face and the card itself lie inside the
        // copied tree, Elsewhere lies outside. Face has a disabled component and Hidden is
        // inactive, so the tests can see whether such flags are carried over.
        const Json doc = Json::parse(R"({"name": "T", "objects": [
            {"name": "Elsewhere"},
            {"name": "Canvas", "transform": {"type": "RectTransform", "m_SizeDelta": [400, 300]}, "children": [
              {"name": "Card", "layer": 4, "tag": "Card", "scale": [2, 2, 1],
               "transform": {"type": "RectTransform", "m_AnchorMin": [0, 1], "m_AnchorMax": [0, 1],
                             "m_Pivot": [0, 1], "m_SizeDelta": [40, 60], "m_AnchoredPosition": [10, -20]},
               "components": [
                 {"type": "LayoutElement", "m_PreferredWidth": 44},
                 {"type": "Linker", "m_Count": 3, "m_Steps": [1, 2], "m_Inside": "Canvas/Card/Face",
                  "m_Outside": "Elsewhere", "m_Linkers": ["Canvas/Card", "Canvas/Card/Face"]}],
               "children": [
                 {"name": "Face", "position": [0, 0, 5], "components": [{"type": "Linker", "enabled": false}]},
                 {"name": "Hidden", "active": false}]}]}]})");
        World().BeginActivationBatch();
        EXPECT_TRUE(SceneLoader::LoadSceneDocument(*World().ActiveScene(), doc, "clone"));
        World().EndActivationBatch();
        // Looked up once the batch has ended, when the scene is complete. The scene owns the
        // object and the tests only borrow the pointer.
        card = World().ActiveScene()->Find("Canvas/Card");
    }
    SceneObject* card = nullptr;
};

} // namespace

TEST_F(CloneTest, ACloneIsTheWholeObjectAsItIsNow) {
    // Values changed while the object lives are the ones copied.
    card->GetComponent<UI::LayoutElement>()->SetPreferredWidth(50);
    // The document says 3. Finding 7 in the clone shows that it was made from the live object and
    // not from the scene file again.
    card->GetComponent<Linker>()->m_Count = 7;

    SceneObject* clone = Instantiate(*card, card->GetTransform()->Parent());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Name(), "Card(Clone)");
    EXPECT_EQ(clone->Layer(), 4);
    EXPECT_EQ(clone->Tag(), "Card");
    EXPECT_EQ(clone->GetTransform()->Parent(), card->GetTransform()->Parent());

    // The source is known from the document to be a RectTransform, so a static cast will do. For
    // the clone the type is the question, so a dynamic cast tests it and gives null for a plain
    // Transform.
    const auto* from = static_cast<const UI::RectTransform*>(card->GetTransform());
    const auto* rect = dynamic_cast<const UI::RectTransform*>(clone->GetTransform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->AnchorMin(), from->AnchorMin());
    EXPECT_EQ(rect->Pivot(), from->Pivot());
    EXPECT_EQ(rect->SizeDelta(), from->SizeDelta());
    EXPECT_EQ(rect->AnchoredPosition(), from->AnchoredPosition());
    EXPECT_EQ(rect->LocalPosition(), from->LocalPosition());
    EXPECT_EQ(rect->LocalScale(), from->LocalScale());

    ASSERT_NE(clone->GetComponent<UI::LayoutElement>(), nullptr);
    EXPECT_EQ(clone->GetComponent<UI::LayoutElement>()->PreferredWidth(), 50.0f);
    const Linker* linker = clone->GetComponent<Linker>();
    ASSERT_NE(linker, nullptr);
    EXPECT_EQ(linker->m_Count, 7);
    EXPECT_EQ(linker->awakeCount, 7) << "it wakes with its values in place";
    EXPECT_EQ(linker->m_Steps, (std::vector<float>{1, 2}));

    // The children come along with their own flags and placement.
    SceneObject* face =
        clone->GetTransform()->Find("Face") ? clone->GetTransform()->Find("Face")->GetSceneObject() : nullptr;
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetTransform()->LocalPosition(), Vector3(0, 0, 5));
    ASSERT_NE(face->GetComponent<Linker>(), nullptr);
    EXPECT_FALSE(face->GetComponent<Linker>()->IsEnabled());
    const Transform* hidden = clone->GetTransform()->Find("Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->GetSceneObject()->ActiveSelf());

    // References into the tree point at the copies; others stay where they were.
    EXPECT_EQ(linker->m_Inside.Get(), face);
    EXPECT_EQ(linker->m_Outside.Get(), World().ActiveScene()->Find("Elsewhere")->GetTransform());
    ASSERT_EQ(linker->m_Linkers.size(), 2u);
    // The card's list names the card itself, so in the clone the first entry must be the clone's
    // own component. Copying the pointers unchanged would tie the clone to the original.
    EXPECT_EQ(linker->m_Linkers[0].Get(), linker);
    EXPECT_EQ(linker->m_Linkers[1].Get(), face->GetComponent<Linker>());

    // The original is untouched.
    EXPECT_EQ(card->GetComponent<Linker>()->m_Inside.Get(),
              card->GetTransform()->Find("Face")->GetSceneObject());
}

// A component type missing from the registry can't be created by name. The clone is made without
// it, keeps its other components, and one error names the object concerned.
TEST_F(CloneTest, AComponentThatCannotBeMadeAgainIsLeftOutAndNamed) {
    card->AddComponent<Unlisted>();
    LogCapture log;
    SceneObject* clone = Instantiate(*card, nullptr);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetComponent<Unlisted>(), nullptr);
    EXPECT_NE(clone->GetComponent<Linker>(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Card"));
}
