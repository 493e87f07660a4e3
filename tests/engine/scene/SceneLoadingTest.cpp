#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeRegistry.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

class SpeedParam : public Asset {
    ENGINE_ASSET(SpeedParam)
public:
    float m_Speed = 1;
    std::vector<int> m_Steps;
};
ENGINE_REGISTER_ASSET(SpeedParam) {
    fields.Add("m_Speed", &SpeedParam::m_Speed);
    fields.Add("m_Steps", &SpeedParam::m_Steps);
}

struct Tint {
    Color m_Color;
    float m_Weight = 0;
    static void RegisterFields(FieldList<Tint>& fields) {
        fields.Add("m_Color", &Tint::m_Color);
        fields.Add("m_Weight", &Tint::m_Weight);
    }
};

class Mover : public Behaviour {
    ENGINE_COMPONENT(Mover)
public:
    int m_Count = 0;
    float m_Speed = 0;
    std::string m_Label;
    Vector3 m_Offset{0.0f};
    Tint m_Tint;
    Ref<SceneObject> m_Target;
    Ref<Mover> m_Buddy;
    std::shared_ptr<SpeedParam> m_Param;
    // Order in which references were seen resolved at Awake.
    bool sawTargetAtAwake = false;
    static inline std::vector<std::string> s_AwakeOrder;

protected:
    void Awake() override {
        sawTargetAtAwake = static_cast<bool>(m_Target);
        s_AwakeOrder.push_back(GetSceneObject()->Name());
    }
};
ENGINE_REGISTER_COMPONENT(Mover) {
    fields.Add("m_Count", &Mover::m_Count);
    fields.Add("m_Speed", &Mover::m_Speed);
    fields.Add("m_Label", &Mover::m_Label);
    fields.Add("m_Offset", &Mover::m_Offset);
    fields.Add("m_Tint", &Mover::m_Tint);
    fields.Add("m_Target", &Mover::m_Target);
    fields.Add("m_Buddy", &Mover::m_Buddy);
    fields.Add("m_Param", &Mover::m_Param);
}

class SceneLoading : public TestSupport::WorldTest {
protected:
    SceneLoading() {
        Mover::s_AwakeOrder.clear();
        Layers::SetName(3, "Player");
        assets.Write("Params/Speed.json", R"({"type": "SpeedParam", "m_Speed": 4.5, "m_Steps": [1, 2, 3]})");
        assets.Write("Templates/Walker.json", R"({
            "name": "Walker",
            "components": [{"type": "Mover", "m_Buddy": "Body", "m_Count": 1}],
            "children": [{"name": "Body", "position": [0, 1, 0], "components": [{"type": "Mover"}]}]
        })");
    }
    Scene* Load(const std::string& text) {
        assets.Write("Scenes/Test.json", text);
        World().SetBuildScenes({"Scenes/Test"});
        World().LoadSceneNow(0);
        return World().ActiveScene();
    }
    TestSupport::TempAssets assets;
};

} // namespace

TEST_F(SceneLoading, BuildsTreeFieldsAndReferences) {
    Scene* scene = Load(R"({"name": "Test", "objects": [
        {"name": "Player", "layer": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Mover", "m_Count": 3, "m_Speed": 2.5, "m_Label": "hi", "m_Offset": [1, 0, 0],
                         "m_Tint": {"m_Color": "#FF000080", "m_Weight": 0.5},
                         "m_Target": "Goal/Flag", "m_Param": "Params/Speed"}]},
        {"name": "Goal", "active": false, "children": [{"name": "Flag"}]}
    ]})");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->Name(), "Test");
    SceneObject* player = scene->Find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Layer(), 3);
    EXPECT_FLOAT_EQ(player->GetTransform()->Position().y, 2.0f);
    auto* m = player->GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_Count, 3);
    EXPECT_FLOAT_EQ(m->m_Speed, 2.5f);
    EXPECT_EQ(m->m_Label, "hi");
    EXPECT_NEAR(m->m_Tint.m_Color.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(m->m_Target.Get(), scene->Find("Goal/Flag"));
    EXPECT_TRUE(m->sawTargetAtAwake) << "references resolve before creation callbacks";
    ASSERT_TRUE(m->m_Param);
    EXPECT_FLOAT_EQ(m->m_Param->m_Speed, 4.5f);
    EXPECT_EQ(m->m_Param->m_Steps, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(scene->Find("Goal")->ActiveSelf());
    EXPECT_FALSE(scene->Find("Goal/Flag")->ActiveInHierarchy());
}

TEST_F(SceneLoading, TemplatesInstantiateWithOverridesAndLocalReferences) {
    Scene* scene = Load(R"({"objects": [
        {"template": "Templates/Walker", "name": "W1", "position": [5, 0, 0], "set": {"Mover": {"m_Count": 7}},
         "overrides": {"Body": {"active": false}}},
        {"template": "Templates/Walker", "name": "W2"}
    ]})");
    SceneObject* w1 = scene->Find("W1");
    SceneObject* w2 = scene->Find("W2");
    ASSERT_TRUE(w1 && w2);
    EXPECT_EQ(w1->GetComponent<Mover>()->m_Count, 7);
    EXPECT_EQ(w2->GetComponent<Mover>()->m_Count, 1);
    // A template's references point into its own instance.
    EXPECT_EQ(w1->GetComponent<Mover>()->m_Buddy.Get(), scene->Find("W1/Body")->GetComponent<Mover>());
    EXPECT_EQ(w2->GetComponent<Mover>()->m_Buddy.Get(), scene->Find("W2/Body")->GetComponent<Mover>());
    EXPECT_FALSE(scene->Find("W1/Body")->ActiveSelf());
    EXPECT_FLOAT_EQ(scene->Find("W2/Body")->GetTransform()->Position().y, 1.0f);
    // Creation callbacks ran in tree order, parents first.
    EXPECT_EQ(Mover::s_AwakeOrder, (std::vector<std::string>{"W1", "W2", "Body"}));
}

TEST_F(SceneLoading, InstantiateAddsCloneSuffixAndWakesAtOnce) {
    auto tmpl = Template::LoadAsset("Templates/Walker");
    ASSERT_TRUE(tmpl);
    SceneObject* parent = SceneObject::Create("Parent");
    parent->GetTransform()->SetPosition({10, 0, 0});
    SceneObject* clone = Instantiate(*tmpl, parent->GetTransform());
    EXPECT_EQ(clone->Name(), "Walker(Clone)");
    EXPECT_TRUE(clone->GetComponent<Mover>()->IsAwake());
    EXPECT_FLOAT_EQ(clone->GetTransform()->Find("Body")->Position().x, 10.0f);
    SceneObject* placed = Instantiate(*tmpl, Vector3(0, 0, 4), Math::Identity());
    EXPECT_FLOAT_EQ(placed->GetTransform()->Position().z, 4.0f);
}

TEST_F(SceneLoading, BadDataGivesOneErrorPerFaultAndLoadsTheRest) {
    LogCapture log;
    Scene* scene = Load(R"({"objects": [
        {"name": "A", "components": [
            {"type": "NoSuchType"},
            {"type": "Mover", "m_Count": "three", "m_Nope": 1, "m_Target": "Missing", "m_Speed": 9,
             "m_Param": "Params/Absent"}]},
        {"name": "B", "layer": "NoLayer", "position": [1, 2]},
        {"template": "Templates/Absent", "name": "C"},
        42
    ]})");
    ASSERT_NE(scene, nullptr);
    auto* m = scene->Find("A")->GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->m_Speed, 9.0f) << "good fields still load";
    EXPECT_EQ(m->m_Count, 0);
    EXPECT_NE(scene->Find("C"), nullptr) << "a missing template leaves a stand-in";
    const char* expected[] = {"/objects/0/components/0: unknown component type 'NoSuchType'",
                              "/objects/0/components/1/m_Count: expected an integer",
                              "/objects/0/components/1/m_Nope: unknown field of Mover",
                              "/objects/0/components/1/m_Target: reference to a missing object 'Missing'",
                              "/objects/0/components/1/m_Param: asset 'Params/Absent' could not be loaded",
                              "/objects/1/layer: unknown layer name 'NoLayer'",
                              "/objects/1/position: expected an array of 3 numbers",
                              "/objects/2/template: template could not be loaded",
                              "/objects/3: expected an object"};
    for (const char* e : expected)
        EXPECT_TRUE(log.Contains(LogLevel::Error, e)) << e;
    for (const LogLine& l : log.Lines()) {
        if (l.level == LogLevel::Error && l.text.find("/objects/") != std::string::npos) {
            EXPECT_NE(l.text.find("Test.json"), std::string::npos) << "error names the file: " << l.text;
        }
    }
}

TEST_F(SceneLoading, BrokenJsonIsReportedWithItsPosition) {
    LogCapture log;
    assets.Write("Scenes/Broken.json", "{\"objects\": [ {\"name\": \"A\" ");
    World().SetBuildScenes({"Scenes/Broken"});
    EXPECT_FALSE(World().LoadSceneNow(0));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken.json: not valid JSON at byte"));
    EXPECT_NE(World().ActiveScene(), nullptr);
    EXPECT_TRUE(World().ActiveScene()->RootObjects().empty());
}

TEST_F(SceneLoading, SceneSwitchKeepsSurvivorsAndHappensAtFrameEnd) {
    assets.Write("Scenes/One.json", R"({"name": "One", "objects": [{"name": "Keep"}, {"name": "Drop"}]})");
    assets.Write("Scenes/Two.json", R"({"name": "Two", "objects": [{"name": "Fresh"}]})");
    World().SetBuildScenes({"Scenes/One", "Scenes/Two"});
    ASSERT_TRUE(World().LoadSceneNow(0));
    SceneObject* keep = World().ActiveScene()->Find("Keep");
    Ref<SceneObject> drop(World().ActiveScene()->Find("Drop"));
    World().DontDestroyOnLoad(keep);
    World().LoadScene(1);
    EXPECT_EQ(World().ActiveScene()->Name(), "One") << "not before the end of the frame";
    Frame();
    EXPECT_EQ(World().ActiveScene()->Name(), "Two");
    EXPECT_EQ(World().ActiveScene()->BuildIndex(), 1);
    EXPECT_FALSE(drop);
    EXPECT_EQ(World().PersistentScene().Find("Keep"), keep);
    EXPECT_NE(World().ActiveScene()->Find("Fresh"), nullptr);
    LogCapture log;
    World().LoadScene(5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no scene with build index 5"));
}

TEST_F(SceneLoading, ResourcesLoadSyncAsyncAndStayInsideTheirFolder) {
    assets.Write("Resources/DataTable/Table.json", R"([{"Id": 1}])");
    assets.Write("Secret.json", "{}");
    auto text = Resources::LoadText("DataTable/Table");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), R"([{"Id": 1}])");

    auto request = Resources::LoadAsync<TextAsset>("DataTable/Table");
    bool completed = false;
    request->SetCompleted([&](ResourceRequest<TextAsset>& r) { completed = r.Asset() != nullptr; });
    EXPECT_FALSE(request->IsDone()) << "completion comes on a later frame";
    Frame();
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(completed);

    LogCapture log;
    EXPECT_FALSE(Resources::LoadText("../Secret"));
    EXPECT_FALSE(Resources::LoadText("/etc/passwd"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "may not contain '..'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "must be relative"));
    std::filesystem::create_symlink("/etc", assets.Path() / "Resources" / "Out");
    EXPECT_FALSE(Resources::LoadText("Out/hostname"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "leads out of"));
    EXPECT_FALSE(Resources::LoadText("Missing"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "resource 'Missing' not found"));
}
