/*
 * Plays stage presentations frame by frame and checks when each step happens. A payment that fills
 * an object's need starts its completion director, which takes the camera, shows the completed
 * look, raises its event and gives the view back; objects opened by that payment start appearance
 * directors. The two sides meet in the manager's count of running completions: appearances wait
 * while it is above zero, and roads stay out of it. A test loads a stage, initialises it, connects
 * to the events, pays and then runs frames, noting the frame number of each change.
 */
#include "Games/Scenes/MainGame/NonPlayers/NonPlayer.h"
#include "Games/Scenes/MainGame/NonPlayers/NonPlayerTargetPointer.h"
#include "Games/Scenes/MainGame/Objects/StageObjectAppearanceDirector.h"
#include "Games/Scenes/MainGame/Objects/StageObjectCompleteDirector.h"
#include "Games/Scenes/MainGame/Objects/StageObjectRoadCompleteDirector.h"
#include "StageTestScene.h"
#include "engine/physics/BoxCollider.h"

using namespace StageTest;
using Engine::LogCapture;
using Engine::LogLevel;
using Engine::Vector3;
using Games::Scenes::MainGame::NonPlayers::NonPlayer;
using Games::Scenes::MainGame::Objects::StageObjectAppearanceDirector;
using Games::Scenes::MainGame::Objects::StageObjectCompleteDirector;
using Games::Scenes::MainGame::Objects::StageObjectRoadCompleteDirector;
using AppearanceState = StageObjectAppearanceDirector::State;
using CompleteState = StageObjectCompleteDirector::State;
using RoadState = StageObjectRoadCompleteDirector::State;

namespace {

// Presentation steps end on the first frame whose summed frame times reach 2, 1 and 2 seconds;
// summing sixtieths may take one frame more per step.
constexpr int TOLERANCE = 1;

// Finds directors by their path below a named object, so the tests rely on the child names used in
// the object templates.
class StageDirectorTest : public StageScene {
protected:
    StageObjectAppearanceDirector* Appearance(const std::string& object) {
        return Get<StageObjectAppearanceDirector>(object + "/Directors/Appearance");
    }
    StageObjectCompleteDirector* Complete(const std::string& object) {
        return Get<StageObjectCompleteDirector>(object + "/Directors/Complete");
    }
    // The road's director sits at the same child path as a house's but has its own type, so it
    // needs its own lookup.
    StageObjectRoadCompleteDirector* Road() {
        return Get<StageObjectRoadCompleteDirector>("Road/Directors/Complete");
    }
    // Writes to the object's data directly, with no player or payment field involved. The payment
    // that fills the need starts the completion inside this call, before any frame has run.
    void Pay(const std::string& name, int amount) { Object(name).ObjectData()->AddPaidBlockNum(amount); }
};

// At 60 frames a second the payment comes before frame 1, the camera move starts in frame 1, the
// completed look shows at about 121, the event and the camera's return follow at about 181, and
// the director is idle at about 301.
TEST_F(StageDirectorTest, ACompletionTakesTheCameraForTwoSecondsCompletesForOneAndReturnsForTwo) {
    LoadExampleStage();
    InitStage();
    StageObjectCompleteDirector* director = Complete("House");
    // Shared with the handler by reference, so an event is stamped with the frame being run. It is
    // 0 until the loop starts, which would expose an event raised by the payment itself.
    int frame = 0;
    std::vector<int> completedFrames;
    int countAtEvent = -1;
    const Engine::Connection completedConnection = director->OnCompletedStageObjectAction().Connect([&] {
        completedFrames.push_back(frame);
        countAtEvent = Manager().ProcessingCompleteDirectorCount();
    });
    // Taken after the stage is set up, so a rebuild made during setup is not mistaken for the one
    // that ends the completion.
    const int rebuildsBefore = NavRebuildCount();
    EXPECT_EQ(LiveCamera(), Get<Engine::VirtualCamera>("GameplayCamera"));

    Pay("House", 3);
    EXPECT_EQ(Manager().ProcessingCompleteDirectorCount(), 1) << "counted from the moment it starts";
    EXPECT_TRUE(Shown("House/Model"));
    EXPECT_FALSE(Shown("House/Completed"));

    // -1 means not seen yet. The "< 0" guards in the loop keep the first frame of each change and
    // run the checks tied to it once.
    int shownAt = -1, countZeroAt = -1, idleAt = -1, rebuildAt = -1;
    // Six seconds cover the five of the whole sequence and leave room for the tolerance.
    for (frame = 1; frame <= 6 * FRAMES_PER_SECOND; ++frame) {
        Frame();
        if (frame == 1) {
            EXPECT_EQ(CameraPriority("House/Directors/Complete/Camera"), 100);
            EXPECT_EQ(LiveCamera(), Get<Engine::VirtualCamera>("House/Directors/Complete/Camera"));
        }
        // The look changes within the frame's update, so everything the step switches on is
        // checked in this same frame, before a later one could hide a delay.
        if (shownAt < 0 && Shown("House/Completed")) {
            shownAt = frame;
            // The completion step: bursts over the house, at both blast points and where walkers
            // appear, and the sound, all at once.
            EXPECT_EQ(EffectCount(EffectParam::EffectType::ObjectComplete), 1);
            EXPECT_EQ(EffectCount(EffectParam::EffectType::ObjectAppearance), 2);
            EXPECT_EQ(EffectCount(EffectParam::EffectType::ObjectComplete2), 2);
            EXPECT_EQ(EffectCount(EffectParam::EffectType::NonPlayerAppearance), 1);
            EXPECT_EQ(SoundCount(SEParam::SEType::AppearanceAndComplete), 1);
            EXPECT_TRUE(Get<Engine::BoxCollider>("House/Body")->IsEnabled());
            EXPECT_TRUE(Get<Engine::NavMeshSourceTag>("House/Body")->IsEnabled());
            EXPECT_TRUE(
                Get<Games::Scenes::MainGame::Objects::BlockCreateField>("House/Completed/ProductionField")
                    ->IsRunning());
        }
        // The count and the camera priority must fall in the same frame: appearances start on the
        // count, and the house's camera would otherwise still compete with theirs.
        if (countZeroAt < 0 && Manager().ProcessingCompleteDirectorCount() == 0) {
            countZeroAt = frame;
            EXPECT_EQ(CameraPriority("House/Directors/Complete/Camera"), 5);
        } else if (countZeroAt < 0 && frame > 1) {
            EXPECT_EQ(CameraPriority("House/Directors/Complete/Camera"), 100);
        }
        if (rebuildAt < 0 && NavRebuildCount() > rebuildsBefore)
            rebuildAt = frame;
        if (idleAt < 0 && director->CurrState() == CompleteState::None)
            idleAt = frame;
    }
    EXPECT_NEAR(shownAt, 1 + 2 * FRAMES_PER_SECOND, TOLERANCE);
    ASSERT_EQ(completedFrames.size(), 1u);
    // Measured from the frame actually observed and not from the start, so a slip of one frame in
    // the first step does not use up the tolerance of the second.
    EXPECT_NEAR(completedFrames[0], shownAt + FRAMES_PER_SECOND, TOLERANCE);
    // The handler still sees 1, while the count reads 0 once that same frame is over, which fixes
    // the order: event first, then the return.
    EXPECT_EQ(countAtEvent, 1) << "the event comes before the camera starts to return";
    EXPECT_EQ(countZeroAt, completedFrames[0]);
    EXPECT_EQ(rebuildAt, completedFrames[0]);
    EXPECT_NEAR(idleAt, countZeroAt + 2 * FRAMES_PER_SECOND, TOLERANCE);
}

TEST_F(StageDirectorTest, BurstsArePlacedAtTheirRootsAndParentedToThem) {
    LoadExampleStage();
    InitStage();
    Pay("House", 3);
    // The bursts are made in the step that shows the completed look, so their pools can be
    // inspected only from this frame on.
    ASSERT_GT(FramesUntil([this] { return Shown("House/Completed"); }), 0);
    // Takes a burst by its place in the pool. The index goes through at(), so a burst that was not
    // made ends in an exception instead of a read past the end.
    auto instance = [](EffectParam::EffectType type, int index) {
        return EffectManager::Instance()->FindPool(type)->at(static_cast<size_t>(index))->GetTransform();
    };
    Engine::Transform* effectRoot = Find("House/Directors/EffectRoot")->GetTransform();
    const Vector3 up{0, 1, 0};
    EXPECT_EQ(instance(EffectParam::EffectType::ObjectComplete, 0)->Parent(), effectRoot);
    EXPECT_EQ(instance(EffectParam::EffectType::ObjectComplete, 0)->Position(),
              effectRoot->Position() + 0.5f * up);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(instance(EffectParam::EffectType::ObjectAppearance, i)->Parent(), effectRoot);
        EXPECT_EQ(instance(EffectParam::EffectType::ObjectAppearance, i)->Position(), effectRoot->Position());
    }
    // The order matters: the first burst in the pool must belong to the left point and the second
    // to the right.
    const char* blasts[] = {"House/Directors/BlastLeft", "House/Directors/BlastRight"};
    for (int i = 0; i < 2; ++i) {
        Engine::Transform* blast = Find(blasts[i])->GetTransform();
        EXPECT_EQ(instance(EffectParam::EffectType::ObjectComplete2, i)->Parent(), blast);
        EXPECT_EQ(instance(EffectParam::EffectType::ObjectComplete2, i)->Position(), blast->Position());
    }
    Engine::Transform* walkerRoot = Find("House/Directors/NonPlayerRoot")->GetTransform();
    EXPECT_EQ(instance(EffectParam::EffectType::NonPlayerAppearance, 0)->Parent(), walkerRoot);
    EXPECT_EQ(instance(EffectParam::EffectType::NonPlayerAppearance, 0)->Position(),
              walkerRoot->Position() + 1.2f * up);
}

// The house holds the view until about frame 181. Both appearances start then, show their models
// two seconds later at about 301, raise their events at about 361 and are idle at about 481,
// within the nine seconds that are run.
TEST_F(StageDirectorTest, OpenedObjectsWaitForTheCompletionThenPresentSideBySide) {
    LoadExampleStage();
    InitStage();
    int frame = 0;
    int shopEvent = -1, roadEvent = -1;
    const Engine::Connection shopConnection =
        Appearance("Shop")->OnCompletedObjectAppearanceAction().Connect([&] { shopEvent = frame; });
    const Engine::Connection roadConnection =
        Appearance("Road")->OnCompletedObjectAppearanceAction().Connect([&] { roadEvent = frame; });
    Pay("House", 3);
    // The objects open as soon as the payment is made; only their presentation waits for the
    // house.
    ASSERT_EQ(Object("Shop").CurrentState(), ObjectState::Opened);

    int startAt = -1, shopShownAt = -1;
    for (frame = 1; frame <= 9 * FRAMES_PER_SECOND; ++frame) {
        Frame();
        // Read after the frame, so it is compared with the state the appearances reached in that
        // same frame. In each frame that ends with a completion running, both must still be
        // waiting, hidden and without the camera.
        const bool waiting = Manager().IsProcessingCopleteDirector();
        if (waiting) {
            EXPECT_EQ(Appearance("Shop")->CurrState(), AppearanceState::WaitOtherDirector) << frame;
            EXPECT_EQ(Appearance("Road")->CurrState(), AppearanceState::WaitOtherDirector) << frame;
            EXPECT_FALSE(Shown("Shop/Model"));
            EXPECT_EQ(CameraPriority("Shop/Directors/Appearance/Camera"), 5);
        } else if (startAt < 0) {
            // Both see the count drop in the frame the house's camera starts to return.
            startAt = frame;
            // No waiting state may remain here; one more frame of it would leave a gap in which
            // neither the house nor an appearance claims the view.
            EXPECT_EQ(Appearance("Shop")->CurrState(), AppearanceState::CameraChangeToObject);
            EXPECT_EQ(Appearance("Road")->CurrState(), AppearanceState::CameraChangeToObject);
            EXPECT_EQ(CameraPriority("Shop/Directors/Appearance/Camera"), 100);
            EXPECT_EQ(CameraPriority("Road/Directors/Appearance/Camera"), 100);
            EXPECT_NE(LiveCamera(), Get<Engine::VirtualCamera>("House/Directors/Complete/Camera"));
            EXPECT_EQ(LiveCamera()->Priority(), 100) << "one of the two appearances takes the view";
        }
        if (shopShownAt < 0 && Shown("Shop/Model"))
            shopShownAt = frame;
    }
    ASSERT_GT(startAt, 0);
    EXPECT_NEAR(shopShownAt, startAt + 2 * FRAMES_PER_SECOND, TOLERANCE);
    // Two timed steps lie between the start and the event, and each may slip by a frame, hence the
    // doubled tolerance.
    EXPECT_NEAR(shopEvent, startAt + 3 * FRAMES_PER_SECOND, 2 * TOLERANCE);
    // Exact, without tolerance: both began in the same frame and add up the same frame times.
    EXPECT_EQ(roadEvent, shopEvent);
    // Completion, then the two appearances ending in one frame: one rebuild each time.
    EXPECT_EQ(NavRebuildCount(), 3);
    // Both appearances are heard, each with the appearance sound alone; the completion was heard
    // once before them.
    EXPECT_EQ(SoundCount(SEParam::SEType::Appearance), 2);
    EXPECT_EQ(SoundCount(SEParam::SEType::AppearanceAndComplete), 1);
    EXPECT_EQ(EffectCount(EffectParam::EffectType::ObjectAppearance), 2) << "appearances show no burst";
    EXPECT_EQ(Appearance("Shop")->CurrState(), AppearanceState::None);
    EXPECT_EQ(CameraPriority("Shop/Directors/Appearance/Camera"), 5);
    EXPECT_EQ(LiveCamera(), Get<Engine::VirtualCamera>("GameplayCamera")) << "the view is handed back";
}

TEST_F(StageDirectorTest, ARoadDropsItsFenceAndHoldsNothingBack) {
    // The house lists the road as its only condition, so paying for the road both completes it and
    // opens the house.
    LoadStage({Instance("Road", "Road", 1, {0, 0, 10}), Instance("House", "House", 2, {10, 0, 0})},
              R"({"Elements": [
                  {"Id": 1, "ProductionLimit": 0, "Production": 0, "CompletedIds": [], "NeedBlockNum": 2},
                  {"Id": 2, "ProductionLimit": 4, "Production": 1, "CompletedIds": [1], "NeedBlockNum": 2}]})");
    InitStage();
    ASSERT_EQ(Object("Road").CurrentState(), ObjectState::Opened);
    EXPECT_TRUE(Shown("Road/Fence"));
    EXPECT_FALSE(Shown("Road/Completed"));
    int frame = 0;
    std::vector<int> events;
    const Engine::Connection completedConnection =
        Road()->OnCompletedStageObjectAction().Connect([&] { events.push_back(frame); });

    Pay("Road", 2);
    // Unlike a house, a road does not enter the count when its completion starts, and the loop
    // below checks that it never does while it runs.
    EXPECT_EQ(Manager().ProcessingCompleteDirectorCount(), 0);
    ASSERT_EQ(Object("House").CurrentState(), ObjectState::Opened);
    int fenceDownAt = -1;
    for (frame = 1; frame <= 6 * FRAMES_PER_SECOND; ++frame) {
        Frame();
        EXPECT_EQ(Manager().ProcessingCompleteDirectorCount(), 0);
        if (frame == 1) {
            // The house it opened does not wait for it.
            EXPECT_EQ(Appearance("House")->CurrState(), AppearanceState::CameraChangeToObject);
            // The two cameras hold the high priority side by side, since neither presentation
            // waits for the other.
            EXPECT_EQ(CameraPriority("Road/Directors/Complete/Camera"), 100);
            EXPECT_EQ(CameraPriority("House/Directors/Appearance/Camera"), 100);
        }
        // The fence goes and the completed look appears in one frame. The house started its own
        // two-second camera move alongside, which is why its appearance sound is already counted
        // here.
        if (fenceDownAt < 0 && !Shown("Road/Fence")) {
            fenceDownAt = frame;
            EXPECT_TRUE(Shown("Road/Completed"));
            EXPECT_EQ(EffectCount(EffectParam::EffectType::ObjectComplete), 1);
            EXPECT_EQ(EffectCount(EffectParam::EffectType::ObjectComplete2), 2);
            EXPECT_EQ(EffectCount(EffectParam::EffectType::ObjectAppearance), 0)
                << "a road has no blast pair";
            // The road's completion and, in the same frame, the house's appearance.
            EXPECT_EQ(SoundCount(SEParam::SEType::AppearanceAndComplete), 1);
            EXPECT_EQ(SoundCount(SEParam::SEType::Appearance), 1);
        }
    }
    EXPECT_NEAR(fenceDownAt, 1 + 2 * FRAMES_PER_SECOND, TOLERANCE);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NEAR(events[0], fenceDownAt + FRAMES_PER_SECOND, TOLERANCE);
    EXPECT_EQ(CameraPriority("Road/Directors/Complete/Camera"), 5);
    EXPECT_EQ(Road()->CurrState(), RoadState::None);
    // The road's completion and the house's appearance end in the same frame: one rebuild.
    EXPECT_EQ(NavRebuildCount(), 2);
}

TEST_F(StageDirectorTest, AppearancesWaitUntilEveryRunningCompletionHasStartedToReturn) {
    // C is opened only when both A and B are complete, so its appearance is requested while two
    // completions overlap.
    LoadStage({Instance("House", "A", 1, {0, 0, 0}), Instance("House", "B", 2, {10, 0, 0}),
               Instance("House", "C", 3, {-10, 0, 0})},
              R"({"Elements": [
                  {"Id": 1, "ProductionLimit": 2, "Production": 1, "CompletedIds": [], "NeedBlockNum": 1},
                  {"Id": 2, "ProductionLimit": 2, "Production": 1, "CompletedIds": [], "NeedBlockNum": 1},
                  {"Id": 3, "ProductionLimit": 2, "Production": 1, "CompletedIds": [1, 2], "NeedBlockNum": 1}]})");
    InitStage();
    Pay("A", 1);
    // Half a second apart, so that the two completions end at different frames and the count
    // passes through 1 on its way to 0.
    Frames(FRAMES_PER_SECOND / 2);
    Pay("B", 1);
    EXPECT_EQ(Manager().ProcessingCompleteDirectorCount(), 2);
    ASSERT_EQ(Appearance("C")->CurrState(), AppearanceState::WaitOtherDirector);

    // Counted from this call, after 30 frames of A's run have passed: 1 + 180 - 30 = 151 frames at
    // 60 a second.
    const int aReturns = FramesUntil([this] { return Manager().ProcessingCompleteDirectorCount() == 1; });
    // The frame after the payment enters the camera move, then 3 seconds.
    EXPECT_NEAR(aReturns, 1 + 3 * FRAMES_PER_SECOND - FRAMES_PER_SECOND / 2, 2 * TOLERANCE);
    EXPECT_EQ(Appearance("C")->CurrState(), AppearanceState::WaitOtherDirector) << "B still holds the camera";
    // B was paid 30 frames after A, so it lets go 30 frames after A does.
    const int bReturns = FramesUntil([this] { return Manager().ProcessingCompleteDirectorCount() == 0; });
    EXPECT_NEAR(bReturns, FRAMES_PER_SECOND / 2, 2 * TOLERANCE);
    // C updates after B, so it sees the count drop in the same frame.
    EXPECT_EQ(Appearance("C")->CurrState(), AppearanceState::CameraChangeToObject);
}

TEST_F(StageDirectorTest, TheCountHasNoFloorAndInitClearsIt) {
    LoadStage({});
    StageObjectManager& manager = Manager();
    // One decrement too many is kept and not clamped: the count goes to -1, and the next start
    // only brings it back to 0. Appearances would then not wait for that completion, since waiting
    // needs a count above zero.
    manager.DecCopleteDirectorCount();
    EXPECT_EQ(manager.ProcessingCompleteDirectorCount(), -1);
    EXPECT_FALSE(manager.IsProcessingCopleteDirector());
    manager.AddCompleteDirectorCount();
    EXPECT_EQ(manager.ProcessingCompleteDirectorCount(), 0);
    EXPECT_FALSE(manager.IsProcessingCopleteDirector());
    manager.AddCompleteDirectorCount();
    EXPECT_TRUE(manager.IsProcessingCopleteDirector());
    // Starts from a count of 1, so the 0 that follows is the work of the initialisation.
    InitStage();
    EXPECT_EQ(manager.ProcessingCompleteDirectorCount(), 0);
}

// A director with nothing to show still keeps its timing.
TEST_F(StageDirectorTest, ABareAppearanceRunsItsFiveSecondsAndRestartsWhenAskedAgain) {
    LoadStage({});
    // Added in code with nothing assigned, so it has no tuning asset, camera, scalers or effect
    // root.
    auto* director = Engine::SceneObject::Create("Bare")->AddComponent<StageObjectAppearanceDirector>();
    LogCapture log;
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_StageObjectAppearanceDirectorParam is not set"));
    int frame = 0;
    std::vector<int> events;
    const Engine::Connection completedConnection =
        director->OnCompletedObjectAppearanceAction().Connect([&] { events.push_back(frame); });

    director->StartDirecting(false);
    // One second is half of the camera move, so the second request arrives in the middle of a
    // timed step.
    for (frame = 1; frame <= FRAMES_PER_SECOND; ++frame)
        Frame();
    EXPECT_EQ(director->CurrState(), AppearanceState::CameraChangeToObject);
    // Asked again mid-way: back to waiting, and from the start.
    director->StartDirecting(false);
    // The restart takes effect within the call, without waiting for a frame.
    EXPECT_EQ(director->CurrState(), AppearanceState::WaitOtherDirector);
    int noneAt = -1;
    // Frames are numbered afresh from the second request. The event is due at about 181 and the
    // idle state at about 301; time left over from the first run would bring both forward.
    for (frame = 1; frame <= 6 * FRAMES_PER_SECOND && noneAt < 0; ++frame) {
        Frame();
        if (director->CurrState() == AppearanceState::None)
            noneAt = frame;
    }
    // A single event for two requests: the interrupted run raises none.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NEAR(events[0], 1 + 3 * FRAMES_PER_SECOND, 2 * TOLERANCE);
    EXPECT_NEAR(noneAt, events[0] + 2 * FRAMES_PER_SECOND, TOLERANCE);
    EXPECT_EQ(SoundCount(SEParam::SEType::AppearanceAndComplete), 0) << "no effect root, no sound";
    EXPECT_EQ(SoundCount(SEParam::SEType::Appearance), 0) << "no effect root, no sound";
}

TEST_F(StageDirectorTest, ResetFindsTheCameraAndEveryScalerBelowTheDirector) {
    // One scaler sits on an inactive object below another scaler, so a search that skipped
    // inactive objects or stopped at the first match would fail.
    LoadStage({R"({"name": "Rig", "children": [
        {"name": "Model", "components": [{"type": "Scaler"}], "children": [
            {"name": "Hidden", "active": false, "components": [{"type": "Scaler"}]}]},
        {"name": "Camera", "components": [{"type": "VirtualCamera"}]}]})"});
    Engine::SceneObject* rig = Find("Rig");
    auto* appearance = rig->AddComponent<StageObjectAppearanceDirector>();
    auto* complete = rig->AddComponent<StageObjectCompleteDirector>();
    auto* road = rig->AddComponent<StageObjectRoadCompleteDirector>();
    appearance->Reset();
    complete->Reset();
    road->Reset();
    auto* camera = Get<Engine::VirtualCamera>("Rig/Camera");
    EXPECT_EQ(appearance->VirtualCamera(), camera);
    EXPECT_EQ(complete->VirtualCamera(), camera);
    EXPECT_EQ(road->VirtualCamera(), camera);
    // The order is checked as well: the parent comes before its child.
    for (const auto* scalers : {&appearance->Scalers(), &complete->Scalers(), &road->Scalers()}) {
        ASSERT_EQ(scalers->size(), 2u);
        EXPECT_EQ((*scalers)[0].Get(), Get<Libraries::Transforms::Scaler>("Rig/Model"));
        EXPECT_EQ((*scalers)[1].Get(), Get<Libraries::Transforms::Scaler>("Rig/Model/Hidden"));
    }
}

TEST_F(StageDirectorTest, ASwitchedComponentThatCannotBeFoundIsReported) {
    // Created before the stage, because the wiring errors are reported while it loads.
    LogCapture log;
    LoadStage(
        {R"({"name": "Odd", "components": [{"type": "BoxCollider"}, {"type": "StageObjectCompleteDirector",
        "m_StageObjectAppearanceDirectorParam": "Params/StageObjectAppearanceDirectorParam",
        "m_EnableComponents": [{"m_Object": "Odd", "m_Type": "BoxCollider"}, {"m_Object": "Odd", "m_Type": "Rigidbody"}],
        "m_BlastEffectRoots": ["Odd"]}]})"});
    // The number counts from zero, so it names the second entry. The first one is still valid and
    // must keep working, as the checks on the box collider show.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_EnableComponents/1 names no Rigidbody component"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_BlastEffectRoots need m_EffectRoot"));
    auto* director = Get<StageObjectCompleteDirector>("Odd");
    // Switches the listed component off, which makes its return below the work of the completion.
    director->Revert();
    EXPECT_FALSE(Get<Engine::BoxCollider>("Odd")->IsEnabled());
    director->StartDirecting(false);
    // Past the two-second camera move and inside the one-second completion step, by which time
    // components are switched and bursts shown.
    RunSeconds(2.5f);
    EXPECT_TRUE(Get<Engine::BoxCollider>("Odd")->IsEnabled());
    // The burst at the blast point needs only its own root, while the pair shown at the effect
    // root is left out because that root is not set.
    EXPECT_EQ(EffectCount(EffectParam::EffectType::ObjectComplete2), 1);
    EXPECT_EQ(EffectCount(EffectParam::EffectType::ObjectAppearance), 0);
}

TEST_F(StageDirectorTest, AWalkerInTheCompletedModelStartsWhenTheCompletionEnds) {
    LoadStage(
        {Instance("House", "House", 1, {0, 0, 0}),
         R"({"name": "Target", "position": [8, 0, 8], "components": [{"type": "NonPlayerTargetPointer"}]})",
         R"({"name": "Walker", "position": [-3, 0, -5], "components": [
                   {"type": "NavMeshAgent", "m_StoppingDistance": 0.2},
                   {"type": "NonPlayer", "m_NavMeshAgent": "Walker"}]})"},
        R"({"Elements": [{"Id": 1, "ProductionLimit": 2, "Production": 1, "CompletedIds": [],
                  "NeedBlockNum": 1}]})");
    // The walker lives in the house's completed look, registered while it was still shown.
    Find("Walker")->GetTransform()->SetParent(Find("House/Completed")->GetTransform());
    InitStage();
    auto* walker = Get<NonPlayer>("House/Completed/Walker");
    EXPECT_EQ(walker->CurrState(), NonPlayer::State::Idle);
    Pay("House", 1);
    int frame = 0;
    int completedAt = -1;
    const Engine::Connection completedConnection =
        Complete("House")->OnCompletedStageObjectAction().Connect([&] { completedAt = frame; });
    // Stops after the frame that raises the event. Four seconds leave room for the three a
    // completion needs; if the event never comes, the assertion below fails.
    for (frame = 1; completedAt < 0 && frame <= 4 * FRAMES_PER_SECOND; ++frame) {
        Frame();
        // The frame of the event itself is left out, since the walker may already have started by
        // its end.
        if (completedAt < 0) {
            EXPECT_EQ(walker->CurrState(), NonPlayer::State::Idle) << frame;
        }
    }
    ASSERT_GT(completedAt, 0);
    // No further frame has run since the event, so the walker must have left its idle state and
    // picked its target in that same frame.
    EXPECT_NE(walker->CurrState(), NonPlayer::State::Idle);
    EXPECT_EQ(walker->TargetPointer(),
              Get<Games::Scenes::MainGame::NonPlayers::NonPlayerTargetPointer>("Target"));
}

} // namespace
