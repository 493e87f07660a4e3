/*
 * Checks static helpers that search, list, reparent and change scene objects and their components,
 * in two parallel sets: one takes a SceneObject, the other takes a component and works on the
 * object it sits on. Most tests share one small tree that the fixture builds afresh for each of
 * them, with two inactive objects and some repeated names placed so that order and visibility show
 * in the results. Results are compared as full paths or as pointers into that tree. Destruction is
 * deferred, so a test that checks for dead objects runs Frame() first and looks through Ref. The
 * two mesh tests at the end need no tree.
 */
#include "SceneObjectExtension.h"
#include "ComponentExtension.h"
#include "SceneObjectExtensions.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/ui/LayoutElement.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using Engine::SceneObject;

namespace {

// Has no data or behaviour of its own, so a test can count or locate it purely by type.
class Marker : public Engine::Component {};

// Counts its activation callbacks.
class ActivationProbe : public Engine::Behaviour {
public:
    // Public, so a test can compare the counts after each step and see not only the final state
    // but how many callbacks led there.
    int enables = 0, disables = 0, destroys = 0;

protected:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    void OnDestroy() override { ++destroys; }
};

// A component with values to copy. Its fields start at 0 and empty, so a copy that did not happen
// is visible as an unchanged m_Count.
class Tunable : public Engine::Component {
public:
    int m_Count = 0;
    std::string m_Label;
    void CopyValuesFrom(const Tunable& other) {
        m_Count = other.m_Count;
        m_Label = other.m_Label;
    }
};
// Adds nothing to Tunable, so the two differ in type alone. That lets a copy between them be
// refused for the type and for no other reason.
class TunableChild : public Tunable {};

// Root
//   A            Marker
//     A1
//     A2 (off)
//       A2a
//     X
//   B
//     A1         Marker
//     X
//       Y
//   C (off)
class SceneObjectExtensionTest : public TestSupport::WorldTest {
protected:
    // Parents are created before their children because Child() needs the parent's transform. The
    // order of creation among siblings also matters: it gives the child indices and the traversal
    // order the tests expect, so B is child 1 of Root and X is child 2 of A.
    SceneObjectExtensionTest() {
        root = SceneObject::Create("Root");
        a = Child("A", root);
        a1 = Child("A1", a);
        a2 = Child("A2", a);
        a2a = Child("A2a", a2);
        ax = Child("X", a);
        b = Child("B", root);
        b1 = Child("A1", b);
        bx = Child("X", b);
        bxy = Child("Y", bx);
        c = Child("C", root);
        // A2 has a child below it and C has none, so the tests cover both a hidden branch and a
        // hidden single object. A2a is not switched off itself; it is inactive only through A2.
        a2->SetActive(false);
        c->SetActive(false);
        // Root carries a Marker as well, so that a search meant to leave out the starting object
        // has something to leave out.
        root->AddComponent<Marker>();
        a->AddComponent<Marker>();
        b1->AddComponent<Marker>();
    }
    // The parent must not be null, since its transform is read at once; Root is therefore created
    // directly.
    static SceneObject* Child(const char* name, SceneObject* parent) {
        return SceneObject::Create(name, parent->GetTransform());
    }
    // Plain names would not tell Root/A/A1 from Root/B/A1. Full paths do, and as the order of the
    // input is kept, one comparison checks both the members of a list and their sequence.
    static std::vector<std::string> Names(const std::vector<SceneObject*>& objects) {
        std::vector<std::string> names;
        for (const SceneObject* o : objects)
            names.push_back(SceneObjectExtension::FullName(*o));
        return names;
    }
    using NameList = std::vector<std::string>;

    // Plain pointers that do not keep their objects alive. After RemoveChildren and a frame, those
    // to A, B and their descendants must not be followed any more.
    SceneObject *root, *a, *a1, *a2, *a2a, *ax, *b, *b1, *bx, *bxy, *c;
};

} // namespace

// Depth-first means that an object's whole branch comes before its next sibling: Root/A/A1 and
// Root/A/X precede Root/B. Without inactive objects the list has seven entries; with them it has
// ten, as A2, A2a and C join in.
TEST_F(SceneObjectExtensionTest, ChildrenListsAreDepthFirstWithoutTheObject) {
    EXPECT_EQ(Names(SceneObjectExtension::GetChildren(*root, false)),
              (NameList{"Root/A", "Root/A/A1", "Root/A/X", "Root/B", "Root/B/A1", "Root/B/X", "Root/B/X/Y"}));
    EXPECT_EQ(Names(SceneObjectExtension::GetChildren(*root, true)),
              (NameList{"Root/A", "Root/A/A1", "Root/A/A2", "Root/A/A2/A2a", "Root/A/X", "Root/B",
                        "Root/B/A1", "Root/B/X", "Root/B/X/Y", "Root/C"}));
    // The list of direct children has no flag for inactive ones and contains C although it is off.
    EXPECT_EQ(Names(SceneObjectExtension::GetChildrenWithoutGrandchildren(*root)),
              (NameList{"Root/A", "Root/B", "Root/C"}));
    EXPECT_TRUE(SceneObjectExtension::GetChildren(*a2, false).empty())
        << "an inactive object hides its branch";
    EXPECT_EQ(Names(ComponentExtension::GetChildrens(*b->GetTransform(), false)),
              (NameList{"Root/B/A1", "Root/B/X", "Root/B/X/Y"}));

    // Of the three Markers in the tree only those on A and B/A1 may come back. The size is
    // asserted first because the next lines index into the result.
    auto markers = SceneObjectExtension::GetComponentsInChildrenWithoutSelf<Marker>(*root, false);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0]->GetSceneObject(), a);
    EXPECT_EQ(markers[1]->GetSceneObject(), b1);
}

// Paths are relative to the object passed in and do not start with its own name. The deep searches
// take a single name and look through the whole branch.
TEST_F(SceneObjectExtensionTest, SearchesByNameAndPath) {
    EXPECT_EQ(SceneObjectExtension::FindSceneObject(*root, "B/X/Y"), bxy);
    EXPECT_EQ(SceneObjectExtension::Find(*root, "A/A2/A2a"), a2a->GetTransform())
        << "finds inactive children";
    EXPECT_EQ(SceneObjectExtension::FindComponent<Marker>(*root, "B/A1"), b1->GetComponent<Marker>());
    EXPECT_EQ(SceneObjectExtension::FindSceneObject(*root, "Nothing"), nullptr);
    // B exists but has no Marker. The search ends with null there and does not go on to the Marker
    // on B/A1.
    EXPECT_EQ(SceneObjectExtension::FindComponent<Marker>(*root, "B"), nullptr);

    // Two objects are called A1. The first in depth-first order wins, which is the one below A.
    EXPECT_EQ(SceneObjectExtension::FindSceneObjectDeep(*root, "A1", false), a1);
    // The starting object itself is a candidate here, unlike in GetChildren, which leaves it out.
    EXPECT_EQ(SceneObjectExtension::FindSceneObjectDeep(*root, "Root", false), root);
    EXPECT_EQ(SceneObjectExtension::FindSceneObjectDeep(*root, "A2a", false), nullptr);
    EXPECT_EQ(SceneObjectExtension::FindSceneObjectDeep(*root, "A2a", true), a2a);

    EXPECT_EQ(Names(SceneObjectExtensions::FindDeepList(*root, "A1", false)),
              (NameList{"Root/A/A1", "Root/B/A1"}));
    EXPECT_EQ(Names(SceneObjectExtensions::FindDeepList(*root, "X", true)),
              (NameList{"Root/A/X", "Root/B/X"}));
}

// The first name of the path may match at any depth; the remaining names must then follow step by
// step from that match. The flag decides which objects may be that first match: with false,
// "A2/A2a" fails because A2 is off. "Missing/A1" gives null although two objects are called A1, so
// the search does not fall back to the last name alone.
TEST_F(SceneObjectExtensionTest, FindDeepFollowsThePathFromEachCandidate) {
    struct Case {
        const char* path;
        bool includeInactive;
        SceneObject* expected;
    };
    const Case cases[] = {
        {"A1", false, a1},
        {"B/A1", false, b1},
        // The first X has no Y below it: the search goes on with the second X.
        {"X/Y", false, bxy},
        {"A2/A2a", false, nullptr},
        {"A2/A2a", true, a2a},
        // Below a candidate the engine's child search also finds inactive children.
        {"A/A2/A2a", false, a2a},
        {"A/Missing", false, nullptr},
        {"Missing/A1", false, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        SceneObject* expected = k.expected;
        EXPECT_EQ(SceneObjectExtensions::FindDeep(*root, k.path, k.includeInactive), expected);
        // The component variants start from the object that owns the transform and must give the
        // same answer as the first call for each row.
        EXPECT_EQ(ComponentExtension::FindDeep(*root->GetTransform(), k.path, k.includeInactive), expected);
        EXPECT_EQ(ComponentExtension::FindSceneObjectDeep(*root->GetTransform(), k.path, k.includeInactive),
                  expected);
    }
}

TEST_F(SceneObjectExtensionTest, ChildrenAndParents) {
    EXPECT_TRUE(SceneObjectExtension::HasChild(*root));
    EXPECT_FALSE(SceneObjectExtension::HasChild(*a1));
    EXPECT_EQ(SceneObjectExtension::GetChild(*root, 1), b);
    // Inactive children count too: A1 is 0, the inactive A2 is 1, so X is 2.
    EXPECT_EQ(ComponentExtension::GetChild(*a->GetTransform(), 2), ax);
    {
        Engine::LogCapture log;
        // Root's children have the indices 0 to 2, so 3 and -1 are the nearest invalid values on
        // either side. Both give null, and the text of the error is checked for 3.
        EXPECT_EQ(SceneObjectExtension::GetChild(*root, 3), nullptr);
        EXPECT_EQ(SceneObjectExtension::GetChild(*root, -1), nullptr);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "'Root' has no child 3"));
    }
    EXPECT_FALSE(SceneObjectExtension::HasParent(*root));
    EXPECT_TRUE(ComponentExtension::HasParent(*bxy->GetTransform()));
    EXPECT_EQ(SceneObjectExtension::GetParent(*bxy), bx);
    // At the top the two lookups differ: Root has no parent and gives null, yet it is its own
    // root.
    EXPECT_EQ(SceneObjectExtension::GetParent(*root), nullptr);
    EXPECT_EQ(SceneObjectExtension::GetRoot(*bxy), root);
    EXPECT_EQ(ComponentExtension::GetRoot(*root->GetTransform()), root);
    EXPECT_EQ(SceneObjectExtension::FullName(*a2a), "Root/A/A2/A2a");
}

TEST_F(SceneObjectExtensionTest, SetParentKeepsTheWorldPlacement) {
    a->GetTransform()->SetPosition({10, 0, 0});
    b->GetTransform()->SetPosition({0, 5, 0});
    // Y is placed last because it is still below B here, and moving B afterwards would carry it
    // along.
    bxy->GetTransform()->SetPosition({1, 2, 3});
    SceneObjectExtension::SetParent(*bxy, *a);
    EXPECT_EQ(SceneObjectExtension::GetParent(*bxy), a);
    EXPECT_EQ(bxy->GetTransform()->Position(), Engine::Vector3(1, 2, 3));
    // The world position stays, so the local one is recomputed against A: (1, 2, 3) minus (10, 0,
    // 0) is (-9, 2, 3).
    EXPECT_EQ(bxy->GetTransform()->LocalPosition(), Engine::Vector3(-9, 2, 3));
    ComponentExtension::SetParent(*bxy->GetTransform(), *b->GetTransform());
    EXPECT_EQ(SceneObjectExtension::GetParent(*bxy), b);
    EXPECT_EQ(bxy->GetTransform()->Position(), Engine::Vector3(1, 2, 3));
}

TEST_F(SceneObjectExtensionTest, RemoveChildrenDestroysTheActiveDescendants) {
    // Refs are taken before the removal because they turn false once their object is destroyed,
    // where a plain pointer would dangle. They cover an active descendant, an inactive one below
    // an active parent, and an inactive direct child.
    Engine::Ref<SceneObject> first(a1), inactive(a2a), off(c);
    SceneObjectExtension::RemoveChildren(*root);
    // C is inactive and so is passed over. A and B have left Root before any frame has run.
    EXPECT_EQ(Names(SceneObjectExtension::GetChildrenWithoutGrandchildren(*root)), (NameList{"Root/C"}))
        << "detached at once";
    // The destruction itself is completed by the frame, so the Refs are checked only after it.
    Frame();
    EXPECT_FALSE(first);
    EXPECT_FALSE(inactive) << "destroyed with its active parent";
    EXPECT_TRUE(off);
}

TEST_F(SceneObjectExtensionTest, AddFindAndRemoveComponents) {
    // Adds the component if it is absent and otherwise returns the one already there. The repeated
    // calls therefore give the same pointer, and the count stays at 1.
    auto* probe = SceneObjectExtension::SafeGetComponent<ActivationProbe>(*a1);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(SceneObjectExtension::SafeGetComponent<ActivationProbe>(*a1), probe);
    EXPECT_EQ(ComponentExtension::SafeGetComponent<ActivationProbe>(*a1->GetTransform()), probe);
    EXPECT_TRUE(ComponentExtension::HasComponent<ActivationProbe>(*probe));
    EXPECT_EQ(a1->GetComponents<ActivationProbe>().size(), 1u);

    // The same get-or-add behaviour with a type known only at run time, looked up by its name. The
    // lookup can give null, so it is asserted before it is dereferenced.
    const Engine::TypeInfo* layout = Engine::TypeRegistry::Find("LayoutElement");
    ASSERT_NE(layout, nullptr);
    EXPECT_FALSE(SceneObjectExtension::HasComponent(*a1, *layout));
    Engine::Component* added = SceneObjectExtension::SafeGetComponent(*a1, *layout);
    EXPECT_NE(dynamic_cast<Engine::UI::LayoutElement*>(added), nullptr);
    // Any component can stand for its object: the probe on A1 leads to the LayoutElement on A1.
    EXPECT_EQ(ComponentExtension::SafeGetComponent(*probe, *layout), added);
    EXPECT_TRUE(SceneObjectExtension::HasComponent(*a1, std::string("LayoutElement")));
    EXPECT_TRUE(ComponentExtension::HasComponent(*probe, std::string("LayoutElement")));
    EXPECT_FALSE(SceneObjectExtension::HasComponent(*a1, std::string("BoxCollider")));
    // A name that belongs to no type gives a plain false, just like a component that is absent.
    EXPECT_FALSE(SceneObjectExtension::HasComponent(*a1, std::string("NoSuchType")));

    SceneObjectExtension::RemoveComponent<ActivationProbe>(*a1);
    EXPECT_FALSE(SceneObjectExtension::HasComponent<ActivationProbe>(*a1)) << "gone for searches at once";
    // The removed probe can still be read here because it is not destroyed until later; only the
    // lookups have stopped finding it.
    EXPECT_EQ(probe->destroys, 0);
    // Unlike SafeGetComponent, AddComponent adds a further instance each time, so the two calls
    // leave two Markers. One RemoveComponents call then takes both away.
    ComponentExtension::AddComponent<Marker>(*a1->GetTransform());
    SceneObjectExtension::AddComponent<Marker>(*a1);
    EXPECT_EQ(a1->GetComponents<Marker>().size(), 2u);
    ComponentExtension::RemoveComponents<Marker>(*a1->GetTransform());
    EXPECT_EQ(a1->GetComponents<Marker>().size(), 0u);
    auto* second = a1->AddComponent<ActivationProbe>();
    Engine::Ref<ActivationProbe> secondRef(second);
    // The lookup must fail right after the call. The Ref is checked only after a frame, so the
    // test does not fix the moment at which the component itself goes.
    ComponentExtension::RemoveComponentImmediate<ActivationProbe>(*a1->GetTransform());
    EXPECT_FALSE(ComponentExtension::HasComponent<ActivationProbe>(*a1->GetTransform()));
    Frame();
    EXPECT_FALSE(secondRef);
}

TEST_F(SceneObjectExtensionTest, ActiveFlags) {
    auto* probe = a1->AddComponent<ActivationProbe>();
    ASSERT_EQ(probe->enables, 1);
    // A1 is already active, so nothing may be toggled: a needless switch off and on would raise
    // both counters.
    SceneObjectExtensions::SetActiveIfNot(*a1, true);
    EXPECT_EQ(probe->enables, 1);
    EXPECT_EQ(probe->disables, 0);
    SceneObjectExtensions::SetActiveIfNot(*a1, false);
    // The second call finds the flag already false and must not cause another OnDisable, hence a
    // count of 1.
    SceneObjectExtensions::SetActiveIfNot(*a1, false);
    EXPECT_FALSE(SceneObjectExtension::IsActive(*a1));
    EXPECT_EQ(probe->disables, 1);

    // The own flag, not the hierarchy's.
    ComponentExtension::SetSceneObjectActive(*a2a->GetTransform(), true);
    EXPECT_TRUE(ComponentExtension::IsSceneObjectActive(*a2a->GetTransform()));
    // A2 above it is still off, so A2a is inactive in the tree although its own flag is set.
    EXPECT_FALSE(a2a->ActiveInHierarchy());
    ComponentExtension::SetSceneObjectActive(*b->GetTransform(), false);
    EXPECT_FALSE(b->ActiveSelf());
}

TEST_F(SceneObjectExtensionTest, LayersByNumberAndName) {
    const int layer = 30;
    // Layer names are set through a static call and so are not tied to the fixture; the last line
    // of the test overwrites this one.
    Engine::Layers::SetName(layer, "UtilityTestLayer");
    SceneObjectExtension::SetLayer(*b, "UtilityTestLayer");
    EXPECT_EQ(SceneObjectExtension::GetLayer(*b), layer);
    EXPECT_EQ(SceneObjectExtension::GetLayer(*bx), 0) << "only the object itself";
    EXPECT_TRUE(ComponentExtension::CompLayer(*b->GetTransform(), layer));

    // The recursion includes A itself and passes through the inactive A2 down to A2a, but does not
    // touch the parent.
    SceneObjectExtension::SetLayerRecursively(*a, 7);
    for (SceneObject* o : {a, a1, a2, a2a, ax})
        EXPECT_EQ(o->Layer(), 7) << o->Name();
    EXPECT_EQ(root->Layer(), 0);
    ComponentExtension::SetLayerRecursively(*root->GetTransform(), "UtilityTestLayer");
    for (SceneObject* o : SceneObjectExtension::GetChildren(*root, true))
        EXPECT_EQ(ComponentExtension::GetLayer(*o->GetTransform()), layer) << o->Name();

    // The capture begins only now, so the count of 2 belongs to the two calls with the unknown
    // name. A keeps 30, the layer it got from the recursive call above.
    Engine::LogCapture log;
    SceneObjectExtension::SetLayer(*a, "NoSuchLayer");
    ComponentExtension::SetLayer(*a->GetTransform(), "NoSuchLayer");
    EXPECT_EQ(a->Layer(), layer);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2);
    Engine::Layers::SetName(layer, "");
}

// At most one suffix is removed, and only at the very end: a doubled one leaves "Block(Clone)",
// one at the front stays, and a name that is nothing but the suffix becomes empty.
TEST_F(SceneObjectExtensionTest, TrimCloneSuffix) {
    const std::pair<const char*, const char*> cases[] = {
        {"Block(Clone)", "Block"}, {"Block(Clone)(Clone)", "Block(Clone)"},
        {"Block", "Block"},        {"(Clone)Block", "(Clone)Block"},
        {"(Clone)", ""},
    };
    for (const auto& [name, trimmed] : cases) {
        a->SetName(name);
        SceneObjectExtension::TrimCloneSuffix(*a);
        EXPECT_EQ(a->Name(), trimmed) << name;
    }
}

TEST_F(SceneObjectExtensionTest, CopiesValuesOnlyBetweenTheVerySameType) {
    auto* source = a->AddComponent<Tunable>();
    source->m_Count = 7;
    source->m_Label = "seven";
    auto* target = b->AddComponent<Tunable>();
    // On success the target itself is returned, which lets a caller tell a copy from a refusal,
    // where the result is null.
    EXPECT_EQ(ComponentExtension::GetCopyOf<Tunable>(*target, *source), target);
    EXPECT_EQ(target->m_Count, 7);
    EXPECT_EQ(target->m_Label, "seven");

    auto* derived = c->AddComponent<TunableChild>();
    // A TunableChild is a Tunable to the language, yet the copy is refused and its values stay
    // untouched. The exact type counts, not the inheritance.
    EXPECT_EQ(ComponentExtension::GetCopyOf<Tunable>(*derived, *source), nullptr);
    EXPECT_EQ(derived->m_Count, 0);
    EXPECT_EQ(ComponentExtension::GetCopyOf<Tunable>(*a->GetTransform(), *source), nullptr);

    // This overload creates a new component on A1 and fills it from the source, which stays on A.
    Tunable* added = SceneObjectExtension::AddComponent<Tunable>(*a1, *source);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetSceneObject(), a1);
    EXPECT_EQ(added->m_Label, "seven");
}

// Each corner of the cube appears three times, once for each face that meets there, with that
// face's normal. The mean of three perpendicular unit vectors has components of one third, with
// the signs of the corner: (+, +, -) gives (1/3, 1/3, -1/3).
TEST(MeshNormalAverage, CubeCornersGetTheMeanOfTheirFaces) {
    Engine::MeshData cube = Engine::MeshData::Cube();
    ASSERT_EQ(cube.vertices.size(), 24u) << "a cube whose faces have vertices of their own";
    ComponentExtension::MeshNormalAverage(cube);
    // Vertices with equal positions are not merged; only their normals change.
    ASSERT_EQ(cube.vertices.size(), 24u);
    for (const Engine::MeshVertex& v : cube.vertices) {
        const Engine::Vector3 expected = glm::sign(v.position) / 3.0f;
        EXPECT_NEAR(v.normal.x, expected.x, 1e-6f);
        EXPECT_NEAR(v.normal.y, expected.y, 1e-6f);
        EXPECT_NEAR(v.normal.z, expected.z, 1e-6f);
        // The mean is not normalised again: its length is about 0.577 and not 1.
        EXPECT_LT(glm::length(v.normal), 1.0f);
    }
}

TEST(MeshNormalAverage, OnlyExactlyEqualPositionsShare) {
    Engine::MeshData mesh;
    // Vertices 0, 1 and 3 form one group, and vertex 2 is a tiny step away and stands alone. The
    // group's normals are (1, 0, 0) and twice (0, 1, 0); equal normals are not dropped, so the
    // mean is (1/3, 2/3, 0).
    mesh.vertices = {{{0, 0, 0}, {1, 0, 0}},
                     {{0, 0, 0}, {0, 1, 0}},
                     {{0, 0, 1e-6f}, {0, 0, 1}},
                     {{-0.0f, 0, 0}, {0, 1, 0}}};
    ComponentExtension::MeshNormalAverage(mesh);
    EXPECT_EQ(mesh.vertices[0].normal, Engine::Vector3(1.0f / 3, 2.0f / 3, 0));
    EXPECT_EQ(mesh.vertices[3].normal, mesh.vertices[0].normal) << "-0 and 0 are the same position";
    EXPECT_EQ(mesh.vertices[2].normal, Engine::Vector3(0, 0, 1));
}
