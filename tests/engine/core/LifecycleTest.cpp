/*
 * Checks when a behaviour's callbacks run, in what order, and how the clock behind them advances.
 * Recorder appends tagged names to the shared g_Calls log, Frame() drives the world through one
 * frame, and the tests compare the log with an expected sequence. The log is global, so the
 * fixture empties it before a test and the tests clear it again after their set-up, leaving just
 * the calls in question. The TimeTest cases drive Time directly, without a world; its state is
 * static, so they start from Time::Reset.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Engine;

namespace {

std::vector<std::string> g_Calls;

// Logs its callbacks under its tag, except FixedUpdate, which is only counted: the log therefore
// does not depend on how many fixed steps a frame happens to run.
class Recorder : public Behaviour {
public:
    // Read at the moment of each call, so a tag assigned after Make returns still leaves Awake and
    // OnEnable logged under "R".
    std::string tag = "R";
    int updates = 0;
    int fixedUpdates = 0;
    std::function<void(Recorder&)> onAwake;
    std::function<void(Recorder&)> onUpdate;

protected:
    void Awake() override {
        g_Calls.push_back(tag + ".Awake");
        if (onAwake)
            onAwake(*this);
    }
    void OnEnable() override { g_Calls.push_back(tag + ".OnEnable"); }
    void OnDisable() override { g_Calls.push_back(tag + ".OnDisable"); }
    void Start() override { g_Calls.push_back(tag + ".Start"); }
    void Update() override {
        ++updates;
        g_Calls.push_back(tag + ".Update");
        if (onUpdate)
            onUpdate(*this);
    }
    void FixedUpdate() override { ++fixedUpdates; }
    void LateUpdate() override { g_Calls.push_back(tag + ".LateUpdate"); }
    void OnDestroy() override { g_Calls.push_back(tag + ".OnDestroy"); }
};

class Lifecycle : public TestSupport::WorldTest {
protected:
    Lifecycle() { g_Calls.clear(); }
    // Without a parent the object is a root. If the object is active, Awake and OnEnable have
    // already run when this returns.
    Recorder* Make(const std::string& name, Transform* parent = nullptr) {
        auto* r = SceneObject::Create(name, parent)->AddComponent<Recorder>();
        return r;
    }
};

} // namespace

// Awake and OnEnable come from AddComponent itself, before any frame. Start waits for the first
// frame, precedes its Update, and is absent from the second.
TEST_F(Lifecycle, OrderOfCallbacksOverTheFirstFrames) {
    Recorder* r = Make("A");
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"R.Awake", "R.OnEnable"}));
    g_Calls.clear();
    Frame();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"R.Start", "R.Update", "R.LateUpdate"}));
    g_Calls.clear();
    Frame();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"R.Update", "R.LateUpdate"}));
    EXPECT_EQ(r->updates, 2);
}

TEST_F(Lifecycle, AwakeWaitsUntilTheObjectIsFirstActive) {
    SceneObject* parent = SceneObject::Create("Parent");
    parent->SetActive(false);
    Recorder* r = Make("Child", parent->GetTransform());
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_FALSE(r->IsAwake());
    Frame();
    EXPECT_EQ(r->updates, 0);
    // Activating the parent makes the child effectively active, and both hooks run inside this
    // call; no frame is needed.
    parent->SetActive(true);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"R.Awake", "R.OnEnable"}));
    g_Calls.clear();
    parent->SetActive(false);
    parent->SetActive(true);
    // Awake never again; only the effective changes.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"R.OnDisable", "R.OnEnable"}));
}

// The hooks follow the combination of three things: the behaviour's own switch, its object's and
// its parent's. Changing one of them while another still holds the behaviour off must log nothing.
TEST_F(Lifecycle, EnableHooksFollowEffectiveStateOnly) {
    SceneObject* parent = SceneObject::Create("Parent");
    Recorder* r = Make("Child", parent->GetTransform());
    g_Calls.clear();
    r->SetEnabled(false);
    parent->SetActive(false); // already disabled: nothing
    parent->SetActive(true);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"R.OnDisable"}));
    g_Calls.clear();
    r->GetSceneObject()->SetActive(false);
    r->SetEnabled(true); // object inactive: still nothing
    EXPECT_TRUE(g_Calls.empty());
    r->GetSceneObject()->SetActive(true);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"R.OnEnable"}));
    // A disabled behaviour gets no Start or Update until enabled.
    r->SetEnabled(false);
    // The behaviour was switched off before its first frame, so Start is still owed to it and
    // comes after it is enabled again.
    Frame();
    EXPECT_EQ(r->updates, 0);
    r->SetEnabled(true);
    // Drops the OnEnable just logged, so that the first entry of the next frame can be checked to
    // be Start.
    g_Calls.clear();
    Frame();
    EXPECT_EQ(g_Calls.front(), "R.Start");
}

TEST_F(Lifecycle, UpdatesRunInCreationOrderAndNewcomersStartNextFrame) {
    Recorder* a = Make("A");
    a->tag = "A";
    Recorder* b = Make("B");
    b->tag = "B";
    Frame();
    g_Calls.clear();
    a->onUpdate = [this](Recorder& self) {
        self.onUpdate = nullptr;
        Recorder* c = Make("C");
        c->tag = "C";
    };
    Frame();
    // C wakes in the middle of A's Update, logged as "R" because its tag is set only after Make
    // returns. It gets neither Update nor LateUpdate in this frame, though it was created before
    // B's turn.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"A.Update", "R.Awake", "R.OnEnable", "B.Update",
                                                 "A.LateUpdate", "B.LateUpdate"}));
    g_Calls.clear();
    Frame();
    // Starts of the frame come before its updates.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"C.Start", "A.Update", "B.Update", "C.Update",
                                                 "A.LateUpdate", "B.LateUpdate", "C.LateUpdate"}));
}

namespace {

// Overrides no per-frame callback at all.
class Quiet : public Behaviour {};

} // namespace

TEST_F(Lifecycle, OnlyWhatRunsIsVisitedAndInCreationOrder) {
    Recorder* a = Make("A");
    a->tag = "A";
    Recorder* b = Make("B");
    b->tag = "B";
    Recorder* c = Make("C");
    c->tag = "C";
    // Six behaviours now exist, but only the three recorders override the per-frame callbacks, so
    // each list must shrink to 3.
    for (int i = 0; i < 3; ++i)
        SceneObject::Create("Quiet")->AddComponent<Quiet>();
    Frames(3);
    EXPECT_EQ(World().UpdateListSize(), 3u) << "the empty defaults run once, then never";
    EXPECT_EQ(World().LateUpdateListSize(), 3u);
    EXPECT_EQ(World().FixedUpdateListSize(), 3u);

    // Switched back on mid-frame: called this frame when it comes after the one calling, as if
    // everyone were asked in turn; otherwise from the next frame.
    struct Case {
        Recorder* switcher;
        Recorder* target;
        std::vector<std::string> calls;
    };
    // The order is A, B, C. When A switches C on, C's turn is still to come and it runs. When C
    // switches A on, A's turn has passed, so only B and C are logged.
    const Case cases[] = {
        {a, c, {"A.Update", "B.Update", "C.Update"}},
        {c, a, {"B.Update", "C.Update"}},
    };
    for (const Case& k : cases) {
        k.target->SetReceivesUpdate(false);
        // Runs one frame with the target off, so that the next one starts without it and only the
        // switch can bring it back.
        Frame();
        g_Calls.clear();
        Recorder* target = k.target;
        k.switcher->onUpdate = [target](Recorder& self) {
            self.onUpdate = nullptr;
            target->SetReceivesUpdate(true);
        };
        Frame();
        std::vector<std::string> updates;
        // The dot in ".Update" matters: "A.LateUpdate" ends in "Update" but not in ".Update", so
        // late updates are left out.
        for (const std::string& call : g_Calls)
            if (call.ends_with(".Update"))
                updates.push_back(call);
        EXPECT_EQ(updates, k.calls) << k.switcher->tag << " switches " << k.target->tag;
        // Back to three entries: the target has returned to the list exactly once.
        EXPECT_EQ(World().UpdateListSize(), 3u);
    }

    // Off: no Update, the other callbacks go on; a disabled one is in no list.
    b->SetReceivesUpdate(false);
    c->SetEnabled(false);
    g_Calls.clear();
    Frame();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"A.Update", "A.LateUpdate", "B.LateUpdate"}));
    // Only A is left here, as B declined Update and C is disabled. B still wants LateUpdate, so
    // that list holds two.
    EXPECT_EQ(World().UpdateListSize(), 1u);
    EXPECT_EQ(World().LateUpdateListSize(), 2u);
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndClearsRefs) {
    Recorder* a = Make("A");
    SceneObject* child = SceneObject::Create("Child", a->GetTransform());
    Recorder* c = child->AddComponent<Recorder>();
    c->tag = "C";
    // These two show that tearing the objects down empties references held outside the world, for
    // the component as well as for the child object.
    Ref<Recorder> ra(a);
    Ref<SceneObject> rc(child);
    // Gets both Starts out of the way before the log is cleared.
    Frame();
    g_Calls.clear();
    a->onUpdate = [this](Recorder& self) { World().Destroy(self.GetSceneObject()); };
    Frame();
    // Still updated in the frame of the request, torn down at its end; children go too.
    EXPECT_EQ(g_Calls,
              (std::vector<std::string>{"R.Update", "C.Update", "R.LateUpdate", "C.LateUpdate", "R.OnDisable",
                                        "C.OnDisable", "R.OnDestroy", "C.OnDestroy"}));
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc);
    EXPECT_TRUE(World().ActiveScene()->RootObjects().empty());
    g_Calls.clear();
    Frame();
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
    Recorder* a = Make("A");
    SceneObject* obj = a->GetSceneObject();
    // Passing the component rather than its object removes just that component. The second request
    // comes before the frame ends, while the first is still pending, and must not lead to a second
    // OnDestroy.
    World().Destroy(a);
    World().Destroy(a); // twice is harmless
    Frame();
    EXPECT_EQ(obj->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(obj->GetTransform(), nullptr);
    EXPECT_EQ(std::count(g_Calls.begin(), g_Calls.end(), "R.OnDestroy"), 1);
}

// The inactive parent kept Awake from running, so the teardown owes the recorder neither OnDisable
// nor OnDestroy, and the log stays empty throughout.
TEST_F(Lifecycle, ObjectNeverAwokenGetsNoDestroyHook) {
    SceneObject* parent = SceneObject::Create("P");
    parent->SetActive(false);
    Make("C", parent->GetTransform());
    World().Destroy(parent);
    Frame();
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(Lifecycle, FixedUpdateFollowsTheAccumulator) {
    Recorder* r = Make("A");
    // A frame adds its scaled time to an accumulator and runs one fixed step per 0.02 seconds in
    // it, carrying the rest over. The steps precede Start within a frame, which is why the first
    // frame's two do not reach the recorder.
    Time::SetFixedDeltaTime(0.02f);
    Frame(0.05f); // 2 steps, 0.01 left
    EXPECT_EQ(r->fixedUpdates, 0) << "no FixedUpdate before Start";
    Frame(0.05f); // 0.01 + 0.05 -> 3 steps, nothing left
    EXPECT_EQ(r->fixedUpdates, 3);
    // At scale 0 nothing may enter the accumulator. If these 0.05 seconds were kept, the 0.01
    // frame below would bring it to 0.06 and run three steps instead of none.
    Time::SetTimeScale(0);
    Frame(0.05f);
    EXPECT_EQ(r->fixedUpdates, 3) << "time scale 0 stops the fixed steps";
    Time::SetTimeScale(1);
    Frame(0.01f);
    EXPECT_EQ(r->fixedUpdates, 3);
    Frame(0.01f); // the two short frames add up to one step
    EXPECT_EQ(r->fixedUpdates, 4);
}

TEST_F(Lifecycle, FindsComponentsAcrossScenesAndInactiveObjects) {
    SceneObject* hidden = SceneObject::Create("Hidden");
    hidden->AddComponent<Recorder>();
    hidden->SetActive(false);
    // Without the argument the search skips inactive objects; passing true includes them.
    EXPECT_EQ(World().FindObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(World().FindObjectOfType<Recorder>(true), nullptr);
    SceneObject* kept = SceneObject::Create("Kept");
    kept->AddComponent<Recorder>();
    // The kept object must still be found after this call, together with the hidden one: two
    // recorders in all.
    World().DontDestroyOnLoad(kept);
    EXPECT_EQ(World().FindObjectsOfType<Recorder>(true).size(), 2u);
    // By interface as well as by type.
    EXPECT_EQ(World().FindObjectsOfType<Behaviour>(true).size(), 2u);
}

TEST(TimeTest, ScaledAndUnscaledDeltas) {
    Time::Reset();
    Time::SetTimeScale(0.5f);
    Time::BeginFrame(0.1f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    // The cap applies before the scale, hence the maximum times 0.5. Real time is not capped: 0.1
    // + 2.0 gives the 2.1 checked below.
    Time::BeginFrame(2.0f); // a stall is capped for the scaled clock only
    EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::MAXIMUM_DELTA_TIME * 0.5f);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 2.1, 1e-6);
    EXPECT_EQ(Time::FrameCount(), 2);
    // A negative scale is stored as 0, so the clock cannot run backwards.
    Time::SetTimeScale(-1);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
}

TEST(TimeTest, HoldsStopTheClockUntilTheLastGoesAndThenTheSetScaleRuns) {
    Time::Reset();
    Time::SetTimeScale(2.0f);
    struct Step {
        const char* hold;
        const char* release;
        float scale; // what the clock runs at afterwards
    };
    // Holds are kept by name, not counted: "pause" is held twice, yet one release ends it.
    // "social" then keeps the clock at 0 until its own release brings back the 2.0 set above.
    // Releasing a name that holds nothing changes nothing.
    const Step steps[] = {
        {"pause", nullptr, 0.0f},  {"social", nullptr, 0.0f}, {"pause", nullptr, 0.0f}, // one hold per name
        {nullptr, "pause", 0.0f},                                                       // social still holds
        {nullptr, "nobody", 0.0f}, {nullptr, "social", 2.0f}, {nullptr, "social", 2.0f},
    };
    for (const Step& step : steps) {
        if (step.hold)
            Time::Hold(step.hold);
        if (step.release)
            Time::Release(step.release);
        EXPECT_EQ(Time::TimeScale(), step.scale) << (step.hold ? step.hold : step.release);
    }
    // The scale chosen while held is the one play resumes at; a held clock does not advance.
    Time::Hold("pause");
    // While held, TimeScale reads 0 and BaseTimeScale gives the chosen 0.5, so a change made
    // during a pause is not lost.
    Time::SetTimeScale(0.5f);
    Time::BeginFrame(0.1f);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_EQ(Time::BaseTimeScale(), 0.5f);
    // Reset drops the outstanding hold as well as the chosen scale.
    Time::Reset();
    EXPECT_FALSE(Time::IsHeld());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}
