/*
 * Loads scenes, templates, resources and tuning assets from JSON text written to a temporary asset
 * folder, then checks the objects and the log. Small component and asset types register their
 * fields by name, and the loader fills them through that table. The fixture installs the scene
 * loader in the world, and its Load helper writes a scene file, makes it the only build scene and
 * loads it at once. Faulty input must give an error naming the file and the place in the document,
 * while sound parts of it still load where that is possible.
 */
#include "engine/app/AppSceneLoader.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeRegistry.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// A minimal tuning asset. Its default speed of 1 differs from the 4.5 in the file the fixture
// writes, so a test can tell loaded values from defaults.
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

// A plain struct used as a field. It lists its members in a static function instead of a
// registration macro, and in JSON it appears as an object nested inside the component.
struct Tint {
    Color m_Color;
    float m_Weight = 0;
    static void RegisterFields(FieldList<Tint>& fields) {
        fields.Add("m_Color", &Tint::m_Color);
        fields.Add("m_Weight", &Tint::m_Weight);
    }
};

// Has a field of each kind the loader must handle: numbers, text, vector, nested struct,
// references to an object and to a component, and a shared asset.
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
    // Shared by all Movers, so it keeps the order across objects. It also outlives a test, which
    // is why the fixture clears it.
    static inline std::vector<std::string> s_AwakeOrder;

protected:
    void Awake() override {
        // The flag becomes true only if the reference was already resolved when Awake ran.
        // Checking m_Target after loading couldn't show that.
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

// One field of each numeric kind, each 7 until read.
class Numbers : public Behaviour {
    ENGINE_COMPONENT(Numbers)
public:
    enum class Kind : uint8_t { Seven = 7, Eight = 8 };
    int32_t m_Int = 7;
    uint8_t m_Byte = 7;
    uint32_t m_Unsigned = 7;
    Kind m_Kind = Kind::Seven;
    float m_Float = 7;
    Vector2Int m_Cell{7, 7};
    Vector3 m_Offset{7.0f};
    Color m_Color{7, 7, 7, 7};
    // Shows that a rejected value left nothing behind, not even in part. For m_Cell given as [0,
    // 2147483648] the first number is good, but x must still be 7 and not 0.
    bool AllSeven() const {
        return m_Int == 7 && m_Byte == 7 && m_Unsigned == 7 && m_Kind == Kind::Seven && m_Float == 7 &&
               m_Cell == Vector2Int(7, 7) && m_Offset == Vector3(7.0f) && m_Color.r == 7 && m_Color.g == 7;
    }
};
ENGINE_REGISTER_COMPONENT(Numbers) {
    fields.Add("m_Int", &Numbers::m_Int);
    fields.Add("m_Byte", &Numbers::m_Byte);
    fields.Add("m_Unsigned", &Numbers::m_Unsigned);
    fields.Add("m_Kind", &Numbers::m_Kind);
    fields.Add("m_Float", &Numbers::m_Float);
    fields.Add("m_Cell", &Numbers::m_Cell);
    fields.Add("m_Offset", &Numbers::m_Offset);
    fields.Add("m_Color", &Numbers::m_Color);
}

class SceneLoading : public TestSupport::WorldTest {
protected:
    // Prepares what the scene texts rely on: the installed loader, a layer called "Player" with
    // number 3, a parameter file and a template. The files are written before any scene refers to
    // them.
    SceneLoading() {
        Engine::AppSceneLoader::Install(World());
        Mover::s_AwakeOrder.clear();
        Layers::SetName(3, "Player");
        assets.Write("Params/Speed.json", R"({"type": "SpeedParam", "m_Speed": 4.5, "m_Steps": [1, 2, 3]})");
        // The root's m_Buddy names its child by a path relative to the template, so each instance
        // has to resolve it within itself.
        assets.Write("Templates/Walker.json", R"({
            "name": "Walker",
            "components": [{"type": "Mover", "m_Buddy": "Body", "m_Count": 1}],
            "children": [{"name": "Body", "position": [0, 1, 0], "components": [{"type": "Mover"}]}]
        })");
    }
    // Writes the text over the same scene file each time and loads it immediately, without waiting
    // for the end of a frame. It returns the active scene even when the load reported errors, so
    // tests with bad data can look at what was built.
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
    // Player refers to Goal/Flag, which comes later in the document. The reference can't be
    // resolved while Player is being read, only once the whole tree exists.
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
    // The last two hex digits are the alpha: 0x80 is 128, so 128 / 255.
    EXPECT_NEAR(m->m_Tint.m_Color.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(m->m_Target.Get(), scene->Find("Goal/Flag"));
    EXPECT_TRUE(m->sawTargetAtAwake) << "references resolve before creation callbacks";
    ASSERT_TRUE(m->m_Param);
    EXPECT_FLOAT_EQ(m->m_Param->m_Speed, 4.5f);
    EXPECT_EQ(m->m_Param->m_Steps, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(scene->Find("Goal")->ActiveSelf());
    // Flag itself isn't switched off; it is inactive through its parent. Finding it also shows
    // that a search by path reaches inactive objects.
    EXPECT_FALSE(scene->Find("Goal/Flag")->ActiveInHierarchy());
}

TEST_F(SceneLoading, TemplatesInstantiateWithOverridesAndLocalReferences) {
    // "set" changes fields of a component on the instance's root, while "overrides" addresses a
    // child by its path. W2 has neither and shows that the changes made for W1 didn't reach the
    // shared template.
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
    // Being inactive, this Body doesn't wake. The single "Body" in the order below is therefore
    // the one under W2.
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
    // No frame has run since Instantiate, so the wake-up must have happened inside the call.
    EXPECT_TRUE(clone->GetComponent<Mover>()->IsAwake());
    // Body sits at x = 0 within the template, so its world x of 10 comes from the parent. The
    // template's position is taken as local to that parent.
    EXPECT_FLOAT_EQ(clone->GetTransform()->Find("Body")->Position().x, 10.0f);
    SceneObject* placed = Instantiate(*tmpl, Vector3(0, 0, 4), Math::Identity());
    EXPECT_FLOAT_EQ(placed->GetTransform()->Position().z, 4.0f);
}

// Puts many faults into one scene and expects a separate message for each, so that an author can
// correct a file in one go. An unknown component is left out, a bad field keeps its default, and
// the neighbours still load.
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
    // Each message starts with the path of the faulty value: keys and array positions from the
    // root, counted from 0. "/objects/0/components/1/m_Count" is the count in the second component
    // of the first object.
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
    // The path alone doesn't say which document it refers to, so the lines that carry one must
    // also name the file.
    for (const LogLine& l : log.Lines()) {
        if (l.level == LogLevel::Error && l.text.find("/objects/") != std::string::npos) {
            EXPECT_NE(l.text.find("Test.json"), std::string::npos) << "error names the file: " << l.text;
        }
    }
}

TEST_F(SceneLoading, BrokenJsonIsReportedWithItsPosition) {
    LogCapture log;
    // The text stops in the middle of the first object, as a half-written file would.
    assets.Write("Scenes/Broken.json", "{\"objects\": [ {\"name\": \"A\" ");
    World().SetBuildScenes({"Scenes/Broken"});
    EXPECT_FALSE(World().LoadSceneNow(0));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken.json: not valid JSON at byte"));
    // A failed load still leaves an active scene, an empty one, so code that asks for it
    // afterwards doesn't get null.
    EXPECT_NE(World().ActiveScene(), nullptr);
    EXPECT_TRUE(World().ActiveScene()->RootObjects().empty());
}

TEST_F(SceneLoading, SceneSwitchKeepsSurvivorsAndHappensAtFrameEnd) {
    assets.Write("Scenes/One.json", R"({"name": "One", "objects": [{"name": "Keep"}, {"name": "Drop"}]})");
    assets.Write("Scenes/Two.json", R"({"name": "Two", "objects": [{"name": "Fresh"}]})");
    World().SetBuildScenes({"Scenes/One", "Scenes/Two"});
    ASSERT_TRUE(World().LoadSceneNow(0));
    // A plain pointer is enough here because the object is about to be made persistent and must
    // survive. Drop is held through a Ref, which turns false once its object is destroyed.
    SceneObject* keep = World().ActiveScene()->Find("Keep");
    Ref<SceneObject> drop(World().ActiveScene()->Find("Drop"));
    World().DontDestroyOnLoad(keep);
    // LoadScene only asks for the switch, and Frame() carries it out. Code running in the current
    // frame therefore keeps its scene until that frame is over. LoadSceneNow, used above, doesn't
    // wait.
    World().LoadScene(1);
    EXPECT_EQ(World().ActiveScene()->Name(), "One") << "not before the end of the frame";
    Frame();
    EXPECT_EQ(World().ActiveScene()->Name(), "Two");
    EXPECT_EQ(World().ActiveScene()->BuildIndex(), 1);
    EXPECT_FALSE(drop);
    EXPECT_EQ(World().PersistentScene().Find("Keep"), keep);
    EXPECT_NE(World().ActiveScene()->Find("Fresh"), nullptr);
    LogCapture log;
    // Two scenes are registered, so index 5 doesn't exist. The error comes from the request
    // itself, with no frame in between.
    World().LoadScene(5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no scene with build index 5"));
}

TEST_F(SceneLoading, ResourcesLoadSyncAsyncAndStayInsideTheirFolder) {
    assets.Write("Resources/DataTable/Table.json", R"([{"Id": 1}])");
    // Lies in the asset folder but outside Resources, so "../Secret" names a file that does exist.
    // The load has to fail because of the path, not because nothing is there.
    assets.Write("Secret.json", "{}");
    auto text = Resources::LoadText("DataTable/Table");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), R"([{"Id": 1}])");

    auto request = Resources::LoadAsync<TextAsset>("DataTable/Table");
    bool completed = false;
    // The callback receives the request and notes whether it carries an asset, so completed stays
    // false both when the callback never runs and when it runs without a result.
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
    // This path is relative and has no "..", so the checks on its text let it through. Only
    // resolving the link shows that it leaves the folder.
    std::filesystem::create_symlink("/etc", assets.Path() / "Resources" / "Out");
    EXPECT_FALSE(Resources::LoadText("Out/hostname"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "leads out of"));
    EXPECT_FALSE(Resources::LoadText("Missing"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "resource 'Missing' not found"));
}

// Calls the parser directly with texts at and beyond its limits. Failure must give a short message
// that begins with the document's name and must leave the output as it was.
TEST(JsonText, EveryDocumentIsReadWithTheSameLimits) {
    struct Case {
        const char* name;
        std::string text;
        const char* error; // empty: reads
    };
    // As many opening brackets as the limit allows. One more makes 129 levels, which the parser
    // must refuse, while exactly this many must still read.
    const std::string deepest(MAX_JSON_DEPTH, '[');
    // Brackets inside a string don't count as nesting, not even after an escaped quote. Byte
    // positions count from 1: in {"a": 1,} the closing brace that follows the comma is the ninth.
    const Case cases[] = {
        {"NumberBeyondADouble", "1e999", "holds a number out of range"},
        {"NestedNumberBeyondADouble", R"({"a": [0, -1e999]})", "holds a number out of range"},
        {"HundredThousandDeep", std::string(100000, '[') + std::string(100000, ']'),
         "nests 100000 levels deep"},
        {"OneTooDeep", "[" + deepest + std::string(MAX_JSON_DEPTH + 1, ']'), "nests 129 levels deep"},
        {"AsDeepAsAllowed", deepest + std::string(MAX_JSON_DEPTH, ']'), ""},
        {"BracketsInStringsDoNotNest", "[\"" + std::string(1000, '[') + "\\\"{\"]", ""},
        {"TrailingComma", R"({"a": 1,})", "not valid JSON at byte 9"},
        {"Empty", "", "not valid JSON at byte"},
        {"BadUtf8", "\"\xff\"", "not valid JSON at byte"},
        {"LongUnterminatedString", "[\"" + std::string(100000, 'x'), "not valid JSON at byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A recognisable value, so the check below can tell whether a failed parse wrote to its
        // output.
        Json out = "untouched";
        std::string error;
        const bool ok = ParseJsonText(c.text, "Doc.json", out, error);
        // An empty error text marks a case that must succeed, so the expected result is whether
        // its first character is the terminator.
        EXPECT_EQ(ok, !*c.error) << error;
        if (*c.error) {
            // Searching backwards from position 0 can only match at the very start, so this tests
            // that the message begins with the document's name.
            EXPECT_EQ(error.rfind("Doc.json: ", 0), 0u) << error;
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_LT(error.size(), 300u) << "the text is never quoted whole";
            EXPECT_EQ(out, "untouched");
        }
    }
}

TEST_F(SceneLoading, NumbersOutOfTheirFieldsRangeAreErrorsAndTheFieldKeepsItsDefault) {
    struct Case {
        const char* field;
        // Raw JSON pasted into the scene text as it stands, so a string value carries its own
        // quotes.
        const char* value;
        const char* error; // after "<file>: /objects/0/components/0/"
    };
    // The limits are tested one step outside: 2147483648 is one above the largest 32-bit integer,
    // 256 one above a byte. How a number is written matters too: 4e9 is read as a floating number
    // and gets another message than a whole number. An enumeration refuses 8.0 although 8 is one
    // of its values.
    const Case cases[] = {
        {"m_Int", "4e9", "m_Int: number is out of range for an integer field"},
        {"m_Int", "1e300", "m_Int: number is out of range for an integer field"},
        {"m_Int", "-1e300", "m_Int: number is out of range for an integer field"},
        {"m_Int", "2147483648", "m_Int: integer 2147483648 is out of range"},
        {"m_Int", "-2147483649", "m_Int: integer -2147483649 is out of range"},
        {"m_Int", "18446744073709551615", "m_Int: integer 18446744073709551615 is out of range"},
        {"m_Int", "1.5", "m_Int: expected an integer, found a fraction"},
        {"m_Int", "\"7\"", "m_Int: expected an integer, found a string"},
        {"m_Byte", "256", "m_Byte: integer 256 is out of range"},
        {"m_Unsigned", "-1", "m_Unsigned: expected a non-negative integer, found -1"},
        {"m_Unsigned", "4294967296", "m_Unsigned: integer 4294967296 is out of range"},
        {"m_Unsigned", "-0.5", "m_Unsigned: expected an integer, found a fraction"},
        {"m_Kind", "300", "m_Kind: integer 300 is out of range"},
        {"m_Kind", "8.0", "m_Kind: expected an integer (enumeration value), found a number"},
        {"m_Float", "1e300", "m_Float: number is out of range"},
        {"m_Float", "3.5e38", "m_Float: number is out of range"},
        {"m_Float", "{}", "m_Float: expected a number, found an object"},
        {"m_Cell", "[0, 2147483648]", "m_Cell/1: integer 2147483648 is out of range"},
        {"m_Offset", "[0, 1e300, 0]", "m_Offset/1: number is out of range"},
        {"m_Offset", R"({"x": 0, "y": 0, "z": -1e39})", "m_Offset/z: number is out of range"},
        {"m_Color", "[1, 1, 1e300]", "m_Color/2: colour component: number is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        LogCapture log;
        // Builds a scene with one Numbers component and the single field under test, so the path
        // in the message is the same for every case.
        Scene* scene =
            Load(std::string(R"({"objects": [{"name": "N", "components": [{"type": "Numbers", ")") + c.field +
                 "\": " + c.value + "}]}]}");
        EXPECT_TRUE(
            log.Contains(LogLevel::Error, std::string("Test.json: /objects/0/components/0/") + c.error))
            << (log.Lines().empty() ? "no line" : log.Lines().front().text);
        // Exactly one error: a fault inside a vector or colour must not be reported again for the
        // field as a whole.
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        ASSERT_NE(scene->Find("N"), nullptr);
        EXPECT_TRUE(scene->Find("N")->GetComponent<Numbers>()->AllSeven());
    }
}

// The counterpart of the test above: values exactly at the integer limits, and floats just inside
// theirs, must load without a word in the log. A whole number written as 3.0 is accepted for an
// integer cell.
TEST_F(SceneLoading, NumbersAtTheEdgesOfTheirRangeLoad) {
    LogCapture log;
    Scene* scene = Load(R"({"objects": [
        {"name": "Low", "layer": 0, "components": [{"type": "Numbers", "m_Int": -2147483648, "m_Byte": 0,
            "m_Unsigned": 0, "m_Kind": 8, "m_Float": -3.4e38, "m_Cell": [-2147483648, 0]}]},
        {"name": "High", "components": [{"type": "Numbers", "m_Int": 2147483647, "m_Byte": 255,
            "m_Unsigned": 4294967295, "m_Float": 3.4e38, "m_Cell": [2147483647, 3.0]}]}
    ]})");
    // The message is built only if the check fails, so front() isn't called on an empty log.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    const Numbers* low = scene->Find("Low")->GetComponent<Numbers>();
    const Numbers* high = scene->Find("High")->GetComponent<Numbers>();
    EXPECT_EQ(low->m_Int, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(low->m_Kind, Numbers::Kind::Eight);
    EXPECT_EQ(low->m_Cell.x, std::numeric_limits<int32_t>::min());
    EXPECT_FLOAT_EQ(low->m_Float, -3.4e38f);
    EXPECT_EQ(high->m_Int, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(high->m_Byte, 255);
    EXPECT_EQ(high->m_Unsigned, std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(high->m_Cell, Vector2Int(std::numeric_limits<int32_t>::max(), 3));
}

// Faults that make the whole load fail, whether they sit in the scene or in a template it uses.
// The message must name the file that holds the fault, so an error in the template points to
// Part.json and not to Test.json.
TEST_F(SceneLoading, BrokenScenesAndTemplatesFailTheLoadWithOneLineNamingTheFile) {
    struct Case {
        const char* name;
        std::string scene;
        std::string templateText; // written to Templates/Part.json when not empty
        const char* error;
    };
    // The scene puts three levels around this: the document, its objects array and the object
    // itself. The message therefore says 5003 and not 5000.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    const Case cases[] = {
        {"SceneNumberBeyondADouble", R"({"objects": [{"position": [1e999, 0, 0]}]})", "",
         "Test.json: holds a number out of range"},
        {"SceneTooDeep", R"({"objects": [{"name": "A", "tag": )" + deep + "}]}", "",
         "Test.json: nests 5003 levels deep"},
        {"SceneNotAnObject", "[]", "", "Test.json: /: a scene document must be an object"},
        {"ObjectsNotAnArray", R"({"objects": {"a": 1}})", "",
         "Test.json: /objects: expected an array of objects"},
        {"ValueNotDumped", R"({"objects": [{"name": {"secret": [1, 2, 3]}}]})", "",
         "Test.json: /objects/0/name: expected a string"},
        {"TemplateNumberBeyondADouble", R"({"objects": [{"template": "Templates/Part"}]})",
         R"({"name": "P", "scale": [1, 1, 1e999]})", "Part.json: holds a number out of range"},
        {"TemplateWithAnError", R"({"objects": [{"template": "Templates/Part"}]})",
         R"({"name": "P", "components": [{"type": "Mover", "m_Count": 1.5}]})",
         "Part.json: /components/0/m_Count: expected an integer, found a fraction"},
        {"TemplateIncludesItself", R"({"objects": [{"template": "Templates/Part"}]})",
         R"({"name": "P", "children": [{"name": "C", "children": [{"template": "Templates/Part"}]}]})",
         "Part.json: /children/0/children/0/template: template includes itself: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases write different texts to the same template path. A copy cached from an earlier
        // case would hide the new text.
        Template::ClearCache();
        if (!c.templateText.empty())
            assets.Write("Templates/Part.json", c.templateText);
        assets.Write("Scenes/Test.json", c.scene);
        World().SetBuildScenes({"Scenes/Test"});
        LogCapture log;
        EXPECT_FALSE(World().LoadSceneNow(0));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error))
            << (log.Lines().empty() ? "no line" : log.Lines().front().text);
        for (const LogLine& line : log.Lines()) {
            // One case puts an object with the key "secret" where a name belongs. The message may
            // say what kind of value was expected, but not print the one it found.
            EXPECT_EQ(line.text.find("secret"), std::string::npos) << "a value is named, never dumped";
            EXPECT_EQ(line.text.find('\n'), std::string::npos);
            EXPECT_LT(line.text.size(), 600u);
        }
    }
}

TEST_F(SceneLoading, TemplatesIncludingEachOtherAreReportedWithTheChainOfFiles) {
    assets.Write("Templates/A.json", R"({"name": "A", "children": [{"template": "Templates/B"}]})");
    assets.Write("Templates/B.json", R"({"name": "B", "children": [{"template": "Templates/A"}]})");
    LogCapture log;
    assets.Write("Scenes/Test.json", R"({"objects": [{"template": "Templates/A", "name": "Top"}]})");
    World().SetBuildScenes({"Scenes/Test"});
    EXPECT_FALSE(World().LoadSceneNow(0));
    // The chain is printed with full file paths, so the expected text has to be put together from
    // the temporary folder.
    const std::string a = (assets.Path() / "Templates/A.json").string();
    const std::string b = (assets.Path() / "Templates/B.json").string();
    // The chain runs from the first template to the point where it comes round again: A, then B,
    // then A.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "template includes itself: " + a + " -> " + b + " -> " + a))
        << (log.Lines().empty() ? "no line" : log.Lines().front().text);
    EXPECT_NE(World().ActiveScene()->Find("Top/B"), nullptr) << "the tree up to the cycle is built";

    // Instantiating one of them at run time stops at the cycle too.
    auto tmpl = Template::LoadAsset("Templates/B");
    ASSERT_TRUE(tmpl);
    SceneObject* clone = Instantiate(*tmpl);
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "template includes itself: " + b + " -> " + a + " -> " + b));
}

// Separates two kinds of fault. Text that can't be read as an asset at all gives null, while one
// bad field in sound text gives an asset with that field at its default. Both are logged with the
// file name.
TEST(TuningAssets, BadTextIsReportedAndLoadsNothingOrDefaults) {
    struct Case {
        const char* name;
        const char* text;
        bool loads; // with the bad field at its default
        const char* error;
    };
    const Case cases[] = {
        {"NotJson", R"({"type": "SpeedParam",)", false, "Speed.json: not valid JSON at byte"},
        {"NumberBeyondADouble", R"({"type": "SpeedParam", "m_Speed": 1e999})", false,
         "Speed.json: holds a number out of range"},
        {"NoType", R"({"m_Speed": 2})", false, "Speed.json: /: an asset must be an object with a \"type\""},
        {"UnknownType", R"({"type": "Nope"})", false, "Speed.json: /type: unknown asset type 'Nope'"},
        {"FloatOutOfRange", R"({"type": "SpeedParam", "m_Speed": 1e300})", true,
         "Speed.json: /m_Speed: number is out of range"},
        {"StepOutOfRange", R"({"type": "SpeedParam", "m_Steps": [1, 4e9]})", true,
         "Speed.json: /m_Steps/1: number is out of range for an integer field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The text is handed over directly and no file is read. The path is given so that the
        // messages can name it.
        std::shared_ptr<Asset> asset = Assets::FromText("Params/Speed", "Params/Speed.json", c.text);
        EXPECT_EQ(asset != nullptr, c.loads);
        // Casting a null pointer gives null, so the cases that load nothing skip this check. Speed
        // is 1 in both remaining cases: once because its value was rejected, once because the text
        // doesn't set it.
        if (auto speed = std::dynamic_pointer_cast<SpeedParam>(asset)) {
            EXPECT_FLOAT_EQ(speed->m_Speed, 1.0f);
        }
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error))
            << (log.Lines().empty() ? "no line" : log.Lines().front().text);
    }
}
