// The shipped town, booted as the program boots it: its object graph, its scene-held managers and
// characters, and one payment cascade played with scripted touches.
#include "Games/Apps/AppInitializer.h"
#include "Games/Apps/GameWiring.h"
#include "Games/Audios/AudioManager.h"
#include "Games/Buttons/ButtonManager.h"
#include "Games/DataTables/ObjectTable.h"
#include "Games/Effects/EffectManager.h"
#include "Games/Saves/SaveDataManager.h"
#include "Games/Scenes/MainGame/Backgrounds/Ground.h"
#include "Games/Scenes/MainGame/Cameras/CameraTargetGroupManager.h"
#include "Games/Scenes/MainGame/Guides/GuideView.h"
#include "Games/Scenes/MainGame/MainGameStateManager.h"
#include "Games/Scenes/MainGame/NonPlayers/NonPlayer.h"
#include "Games/Scenes/MainGame/NonPlayers/NonPlayerManager.h"
#include "Games/Scenes/MainGame/NonPlayers/NonPlayerTargetPointer.h"
#include "Games/Scenes/MainGame/Objects/BlockCreateField.h"
#include "Games/Scenes/MainGame/Objects/BlockCreator.h"
#include "Games/Scenes/MainGame/Objects/BlockPaymentField.h"
#include "Games/Scenes/MainGame/Objects/StageObject.h"
#include "Games/Scenes/MainGame/Objects/StageObjectAppearanceDirector.h"
#include "Games/Scenes/MainGame/Objects/StageObjectCompleteDirector.h"
#include "Games/Scenes/MainGame/Objects/StageObjectManager.h"
#include "Games/Scenes/MainGame/Objects/StageObjectRoadCompleteDirector.h"
#include "Games/Scenes/MainGame/Objects/StageResetField.h"
#include "Games/Scenes/MainGame/Players/BackBasket.h"
#include "Games/Scenes/MainGame/Players/PlayerMover.h"
#include "Games/Touchies/TouchController.h"
#include "NavMeshSurfaceCreator.h"
#include "engine/animation/Animator.h"
#include "engine/app/Application.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/TargetGroup.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Asset.h"
#include "support/AnalyticsSandbox.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Engine;
using Games::DataTables::ObjectTable;
using Games::Saves::SaveData;
using Games::Scenes::MainGame::MainGameStateManager;
using Games::Scenes::MainGame::NonPlayers::NonPlayer;
using Games::Scenes::MainGame::NonPlayers::NonPlayerManager;
using Games::Scenes::MainGame::NonPlayers::NonPlayerTargetPointer;
using Games::Scenes::MainGame::Objects::BlockCreateField;
using Games::Scenes::MainGame::Objects::BlockPaymentField;
using Games::Scenes::MainGame::Objects::StageObject;
using Games::Scenes::MainGame::Objects::StageObjectAppearanceDirector;
using Games::Scenes::MainGame::Objects::StageObjectCompleteDirector;
using Games::Scenes::MainGame::Objects::StageObjectManager;
using Games::Scenes::MainGame::Objects::StageObjectRoadCompleteDirector;
using Games::Scenes::MainGame::Players::BackBasket;
using ObjectState = SaveData::ObjectData::State;

namespace {

// The tests step time at this rate, so a budget in seconds becomes a frame count by multiplying: 8
// s is 480 frames.
constexpr int FPS = 60;
// The float literal matters: an integer 1 divided by FPS would be 0 and game time would stand
// still. The step is about 0.0167 s.
constexpr float FRAME = 1.0f / FPS;
// The gameplay camera sits between the directors' idle and presenting priorities.
constexpr int DIRECTOR_IDLE_PRIORITY = 5;
// The test of the cameras expects the gameplay camera strictly between 5 and 100, so an idle
// director stays below it and a presenting one goes above it.
constexpr int DIRECTOR_LIVE_PRIORITY = 100;

// Gives each test its own headless application on a sandboxed data folder. A test first calls
// BootToPlay, then advances the game only through the frame helpers, steers with scripted touches,
// and looks objects up by path, id or name.
class ShippedStageTest : public testing::Test {
protected:
    // Only starts the application; booting is left to BootToPlay so that a failure there can be
    // asserted. The input pointer is borrowed from this application's input system, so it is valid
    // only while that application lives.
    ShippedStageTest() {
        m_App = Games::Apps::GameWiring::StartHeadless(m_Sandbox.DataPath());
        m_Input = &m_App->GetWorld().GetSystem<InputSystem>().Scripted();
    }
    // The application goes first, while the sandbox and the log capture it may still use exist.
    // The initializer instance and the layers outlive an application, so they are reset here to
    // keep one test's state out of the next.
    ~ShippedStageTest() override {
        m_App.reset();
        Games::Apps::AppInitializer::ResetInstance();
        Layers::Reset();
    }

    // Boots into the main game and runs until play has begun.
    void BootToPlay() {
        // ASSERT macros can only be used in a function returning void, which is why this helper
        // reports failure through them and not through a return value.
        ASSERT_TRUE(m_App->Boot());
        for (int i = 0; i < 2 * FPS && !IsPlaying(); ++i)
            Frame();
        ASSERT_TRUE(IsPlaying()) << "the main game did not reach play";
    }
    // Looks the state manager up afresh on each call, because it may not be there yet while the
    // game is still booting. A missing one counts as not playing.
    bool IsPlaying() const {
        MainGameStateManager* flow = m_App->GetWorld().FindObjectOfType<MainGameStateManager>();
        return flow && flow->IsPlaying();
    }
    // Each frame gets the same fixed time step, so the waits below are measured in game time and
    // not by the speed of the machine.
    void Frame() { m_App->RunFrame(FRAME); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Frames until the condition holds (tested after each), or -1.
    int FramesUntil(const std::function<bool()>& condition, float maxSeconds) {
        // Counting starts at 1 because a frame always runs before the first test. A success is
        // therefore at least 1 even if the condition held beforehand, and callers may check for
        // either > 0 or >= 0. A limit of 2 s allows 120 frames.
        for (int frames = 1; frames <= static_cast<int>(maxSeconds * FPS); ++frames) {
            Frame();
            if (condition())
                return frames;
        }
        return -1;
    }

    // The active scene is asked for on every call, so a path is resolved in whichever scene is
    // current. Gives null when there is no scene.
    SceneObject* Find(const std::string& path) const {
        Scene* scene = m_App->GetWorld().ActiveScene();
        return scene ? scene->Find(path) : nullptr;
    }
    // Gives null both for a missing object and for an object without the component, so a caller
    // that must tell the two apart has to use Find first.
    template <typename T> T* Get(const std::string& path) const {
        SceneObject* object = Find(path);
        return object ? object->GetComponent<T>() : nullptr;
    }
    // Copies the manager's list into plain pointers and drops references whose object is gone. The
    // caller owns nothing, but can loop over the copy while object states change.
    std::vector<StageObject*> StageObjects() const {
        std::vector<StageObject*> objects;
        for (const Ref<StageObject>& object : StageObjectManager::Instance()->StageObjects())
            if (object)
                objects.push_back(object.Get());
        return objects;
    }
    // Searches the live objects in the manager's order and gives the first match, or null. The
    // graph test uses that null to detect a table row without a stage object.
    StageObject* Object(int id) const {
        for (StageObject* object : StageObjects())
            if (object->ObjectId() == id)
                return object;
        return nullptr;
    }
    StageObject* Object(const std::string& name) const {
        for (StageObject* object : StageObjects())
            if (object->GetSceneObject()->Name() == name)
                return object;
        return nullptr;
    }
    // The complete director's camera of an object, of either kind.
    static VirtualCamera* CompleteCamera(const StageObject& object) {
        // Passing true includes inactive children, which is needed because the parts of a closed
        // or unfinished object are hidden. An ordinary building is tried first, then a road; an
        // object with neither director gives null.
        if (auto* director =
                object.GetSceneObject()->GetComponentInChildren<StageObjectCompleteDirector>(true))
            return director->VirtualCamera();
        if (auto* road =
                object.GetSceneObject()->GetComponentInChildren<StageObjectRoadCompleteDirector>(true))
            return road->VirtualCamera();
        return nullptr;
    }
    // One director type serves here, with no separate case for roads. Null means the object has no
    // appearance director, even among its inactive children.
    static VirtualCamera* AppearanceCamera(const StageObject& object) {
        auto* director = object.GetSceneObject()->GetComponentInChildren<StageObjectAppearanceDirector>(true);
        return director ? director->VirtualCamera() : nullptr;
    }
    // Follows main camera, brain and active virtual camera, giving null as soon as one is missing,
    // so it can be polled on any frame.
    VirtualCamera* ShownCamera() const {
        Camera* main = Camera::Main();
        CameraBrain* brain = main ? main->GetComponent<CameraBrain>() : nullptr;
        return brain ? brain->ActiveVirtualCamera() : nullptr;
    }

    // Steers the player like a thumb on the screen: one drag step per frame towards `target`,
    // until it stands within `reach` of it; then the finger lifts.
    bool WalkTo(Vector3 target, float reach = 0.4f, float maxSeconds = 8.0f) {
        // The finger goes down here and every later position is measured from this point, so the
        // offset from it is the whole steering input.
        const Vector2 centre{360.0f, 640.0f};
        Rigidbody* body = Get<Rigidbody>("Player");
        if (!body)
            return false;
        m_Input->Down(centre);
        for (int i = 0; i < static_cast<int>(maxSeconds * FPS); ++i) {
            // Height is dropped, so a target above or below the player's feet neither changes the
            // distance nor bends the direction.
            Vector3 to = target - body->Position();
            to.y = 0.0f;
            const float distance = Math::Magnitude(to);
            // Tested before steering, so a player already within reach does not move. It also
            // keeps the division by distance further down away from zero, as long as reach is not
            // negative.
            if (distance <= reach) {
                m_Input->Up();
                // Lets 0.2 s pass with the finger up before the caller goes on.
                Frames(12);
                return true;
            }
            // The drag shortens near the target to avoid overshooting. At 1.5 units or more it is
            // the full 90 pixels, at 1 unit it is 60, and at the default reach of 0.4 the product
            // 24 is raised to 25 so that the drag never fades out.
            const float pixels = std::clamp(distance * 60.0f, 25.0f, 90.0f);
            // Dividing by the distance leaves only the direction, which is then scaled to the drag
            // length. World x becomes screen x and world z becomes screen y: a target 1 unit away
            // along +z moves the finger from (360, 640) to (360, 700).
            const Vector3 step = to / distance * pixels;
            m_Input->MoveTo(centre + Vector2(step.x, step.z), 1);
            Frame();
        }
        // Out of time: the finger is lifted here too, so that a failed walk does not leave the
        // player being dragged through later steps.
        m_Input->Up();
        Frame();
        return false;
    }

    nlohmann::json ReadSave() const {
        // The file follows the record off the main thread: let it catch up first.
        if (Games::Saves::SaveDataManager* saves = Games::Saves::SaveDataManager::Instance())
            saves->Flush();
        std::ifstream in(m_Sandbox.DataPath() / "savedata.json");
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions turned off, a missing or broken file gives a discarded value instead of
        // throwing, so callers can check is_object().
        return nlohmann::json::parse(text.str(), nullptr, false);
    }

    // Declared before the application, as is the log capture, so both are ready when the
    // constructor body starts it and errors from start-up are captured as well.
    TestSupport::AnalyticsSandbox m_Sandbox;
    LogCapture m_Log;
    std::unique_ptr<Application> m_App;
    ScriptedInput* m_Input = nullptr;
};

// Serves as the failure message of the error count checks, so that a failing test shows what was
// logged and not just how many lines there were.
std::string ErrorLines(const LogCapture& log) {
    std::string lines;
    for (const LogLine& line : log.Lines())
        if (line.level == LogLevel::Error)
            lines += line.text + "\n";
    return lines;
}

// Stands far above any real depth. Every step back out of a loop adds 1, so the result is at least
// this value: if 1 needs 2 and 2 needs 1, Level(1) is 1002. Callers must therefore compare with <
// and not with equality.
constexpr int CYCLE = 1000;

// Longest chain of prerequisites ending at `id`, counting the object itself; CYCLE when the
// chain comes back to an object on it.
int Level(int id, const std::map<int, std::vector<int>>& prerequisites, std::set<int>& visiting) {
    // The set holds the ids on the chain being followed, so a failed insert means that the chain
    // has come back to itself. Returning here is what ends the recursion.
    if (!visiting.insert(id).second)
        return CYCLE;
    int level = 1;
    // Id 0 stands for no prerequisite, and unknown ids are skipped because at() would throw on
    // them; the test reports those itself. If 1 needs nothing, 2 needs 1 and 3 needs both, the
    // levels are 1, 2 and 3.
    for (int need : prerequisites.at(id))
        if (need != 0 && prerequisites.count(need))
            level = std::max(level, 1 + Level(need, prerequisites, visiting));
    // Taken off again so that only the current chain counts. Without this, two branches that share
    // a prerequisite would look like a loop: 3 needs 1 and 2, and 2 needs 1 as well.
    visiting.erase(id);
    return level;
}

TEST_F(ShippedStageTest, LoadsCleanlyAndItsObjectsFormADeepGraphWithRoadsAndProducers) {
    BootToPlay();
    // Runs a little further into play so that errors logged in the first frames count too.
    Frames(10);
    EXPECT_EQ(m_Log.Count(LogLevel::Error), 0) << ErrorLines(m_Log);

    // One stage object per table row, and the other way round.
    const std::vector<ObjectTable::Data>* rows = ObjectTable::Instance()->Elements();
    ASSERT_NE(rows, nullptr);
    std::vector<StageObject*> objects = StageObjects();
    ASSERT_GE(objects.size(), 10u);
    // Equal sizes, unique row ids and the lookups in both directions together show a one-to-one
    // match between table and stage.
    EXPECT_EQ(objects.size(), rows->size());
    std::map<int, std::vector<int>> prerequisites;
    for (const ObjectTable::Data& row : *rows) {
        EXPECT_TRUE(prerequisites.emplace(row.Id, row.CompletedIds).second) << "id " << row.Id << " twice";
        EXPECT_NE(Object(row.Id), nullptr) << "no stage object for id " << row.Id;
    }
    for (StageObject* object : objects)
        EXPECT_TRUE(prerequisites.count(object->ObjectId())) << object->GetSceneObject()->Name();

    int deepest = 0, waitsForTwo = 0;
    for (const auto& [id, needs] : prerequisites) {
        // A fresh set for each starting id, since the chain is followed anew from every object.
        std::set<int> visiting;
        const int level = Level(id, prerequisites, visiting);
        EXPECT_LT(level, CYCLE) << "object " << id << " waits for itself";
        deepest = std::max(deepest, level);
        int named = 0;
        for (int need : needs) {
            if (need == 0)
                continue;
            ++named;
            EXPECT_TRUE(prerequisites.count(need)) << "object " << id << " waits for unknown " << need;
        }
        waitsForTwo += named >= 2 ? 1 : 0;
    }
    EXPECT_GE(deepest, 3);
    EXPECT_GE(waitsForTwo, 1);

    // Roads: a road director and a fence that stands while the road is not built.
    int roads = 0;
    for (StageObject* object : objects) {
        // A road is recognised by its director type and not by its name, so a new road in the
        // stage is checked without changing the test.
        if (!object->GetSceneObject()->GetComponentInChildren<StageObjectRoadCompleteDirector>(true))
            continue;
        ++roads;
        Transform* fence = object->GetTransform()->Find("Fence");
        ASSERT_NE(fence, nullptr) << object->GetSceneObject()->Name();
        EXPECT_FALSE(fence->GetSceneObject()->GetComponentsInChildren<BoxCollider>(true).empty());
        // Compares two conditions, so it fails both when the fence is missing before completion
        // and when it still stands afterwards.
        EXPECT_EQ(fence->GetSceneObject()->ActiveInHierarchy(),
                  object->CurrentState() != ObjectState::Completed);
    }
    EXPECT_GE(roads, 2);

    // Producers at different rates; the one standing from the start is stocked and producing.
    std::set<int> rates;
    int producingAtStart = 0;
    for (StageObject* object : objects) {
        auto* field = object->GetSceneObject()->GetComponentInChildren<BlockCreateField>(true);
        if (!field)
            continue;
        EXPECT_TRUE(field->IsInited()) << object->GetSceneObject()->Name();
        EXPECT_GT(field->Production(), 0) << object->GetSceneObject()->Name();
        // A set keeps only distinct rates, so three producers with the same rate count as one.
        rates.insert(field->Production());
        if (object->CurrentState() == ObjectState::Completed && field->IsRunning()) {
            ++producingAtStart;
            // The field may be short by up to one production amount. With a rate of 3 and a limit
            // of 16, for example, 13 blocks are enough.
            EXPECT_GE(field->CreatedBlockCount(), field->ProductionLimit() - field->Production())
                << "the first producer starts with a full field";
        }
    }
    EXPECT_GE(rates.size(), 3u);
    EXPECT_GE(producingAtStart, 1);

    // At the start something can be paid for, and what waits is hidden.
    int open = 0;
    for (StageObject* object : objects) {
        const std::string& name = object->GetSceneObject()->Name();
        auto* payment = object->GetSceneObject()->GetComponentInChildren<BlockPaymentField>(true);
        switch (object->CurrentState()) {
        case ObjectState::Opened:
            ++open;
            ASSERT_NE(payment, nullptr) << name;
            EXPECT_TRUE(payment->IsRunning()) << name;
            EXPECT_TRUE(payment->GetSceneObject()->ActiveInHierarchy()) << name;
            break;
        case ObjectState::Closed:
            EXPECT_FALSE(object->GetTransform()->Find("Model")->GetSceneObject()->ActiveInHierarchy())
                << name;
            // A closed object without a payment field is accepted; an opened one must have it, as
            // asserted above.
            if (payment) {
                EXPECT_FALSE(payment->GetSceneObject()->ActiveInHierarchy()) << name;
            }
            break;
        case ObjectState::Completed:
            EXPECT_TRUE(object->GetTransform()->Find("Completed")->GetSceneObject()->ActiveInHierarchy())
                << name;
            break;
        }
    }
    EXPECT_GE(open, 1);
}

TEST_F(ShippedStageTest, HoldsTheManagersTheCamerasAndTheCharacters) {
    BootToPlay();

    EXPECT_NE(Games::Audios::AudioManager::Instance(), nullptr);
    EXPECT_NE(Games::Effects::EffectManager::Instance(), nullptr);
    EXPECT_NE(Games::Touchies::TouchController::Instance(), nullptr);
    EXPECT_NE(Games::Buttons::ButtonManager::Instance(), nullptr);
    EXPECT_NE(Games::Scenes::MainGame::Cameras::CameraTargetGroupManager::Instance(), nullptr);
    ASSERT_NE(Games::Scenes::MainGame::Objects::BlockCreator::Instance(), nullptr);
    EXPECT_TRUE(Games::Scenes::MainGame::Objects::BlockCreator::Instance()->IsInited());
    EXPECT_NE(m_App->GetWorld().FindObjectOfType<Games::Scenes::MainGame::Backgrounds::Ground>(), nullptr);
    NavMeshSurfaceCreator* creator = StageObjectManager::Instance()->SurfaceCreator();
    ASSERT_NE(creator, nullptr);
    auto* surface = creator->GetComponent<NavMeshSurface>();
    ASSERT_NE(surface, nullptr);
    EXPECT_NE(surface->GetNavMeshData(), nullptr) << "the walkers' mesh is built at the start";
    // Inactive objects are included, because the spot must exist in the stage even though it is
    // not shown yet.
    auto* reset = m_App->GetWorld().FindObjectOfType<Games::Scenes::MainGame::Objects::StageResetField>(true);
    ASSERT_NE(reset, nullptr);
    EXPECT_FALSE(reset->IsShown()) << "a town never cleared has no reset spot yet";
    EXPECT_FALSE(reset->IsStaying());
    EXPECT_EQ(reset->GaugeFill(), 0.0f);
    EXPECT_FALSE(reset->GetSceneObject()->GetComponentsInChildren<SpriteRenderer>(true).empty())
        << "its gauge";

    // The gameplay camera frames the player through the group, between the directors' priorities.
    Camera* main = Camera::Main();
    ASSERT_NE(main, nullptr);
    EXPECT_NE(main->GetComponent<CameraBrain>(), nullptr);
    VirtualCamera* gameplay = ShownCamera();
    ASSERT_NE(gameplay, nullptr);
    EXPECT_GT(gameplay->Priority(), DIRECTOR_IDLE_PRIORITY);
    EXPECT_LT(gameplay->Priority(), DIRECTOR_LIVE_PRIORITY);
    ASSERT_NE(gameplay->Group(), nullptr);
    // FindMember gives an index, so 0 is a valid find and only a negative result means that the
    // player is not in the group.
    EXPECT_GE(gameplay->Group()->FindMember(Find("Player")->GetTransform()), 0);
    const Vector3 offset = Math::Normalized(gameplay->FollowOffset());
    // The y part of a unit vector is the sine of its angle above the ground, which equals how
    // steeply the camera looks down. An offset of (0, 3, -2) has y = 0.83 once normalised, about
    // 56 degrees, and passes.
    const float downDegrees = std::asin(offset.y) * Math::Rad2Deg;
    EXPECT_GE(downDegrees, 50.0f);
    EXPECT_LE(downDegrees, 60.0f);
    for (StageObject* object : StageObjects()) {
        EXPECT_NE(AppearanceCamera(*object), nullptr) << object->GetSceneObject()->Name();
        EXPECT_NE(CompleteCamera(*object), nullptr) << object->GetSceneObject()->Name();
    }

    // Walkers and the spots they walk to, some of them inside models that appear later.
    EXPECT_GE(NonPlayerManager::Instance()->NonPlayerCount(), 3);
    std::vector<NonPlayerTargetPointer*> spots =
        m_App->GetWorld().FindObjectsOfType<NonPlayerTargetPointer>(true);
    EXPECT_GE(spots.size(), 6u);
    // The manager must also know the spots that are still hidden, so its count is compared with a
    // search that includes inactive ones.
    EXPECT_EQ(NonPlayerManager::Instance()->NonPlayerTargetPointerCount(), static_cast<int>(spots.size()));
    const auto hidden =
        std::count_if(spots.begin(), spots.end(), [](auto* spot) { return !spot->IsActive(); });
    EXPECT_GT(hidden, 0);
    EXPECT_LT(hidden, static_cast<long>(spots.size()));

    // The player: basket, mover, and a walk clip whose tracks find legs and arms.
    SceneObject* player = Find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->GetComponent<BackBasket>(), nullptr);
    EXPECT_NE(player->GetComponent<Games::Scenes::MainGame::Players::PlayerMover>(), nullptr);
    auto* standIn = player->GetComponent<NavMeshAgent>();
    ASSERT_NE(standIn, nullptr) << "the walkers steer around the player";
    EXPECT_TRUE(standIn->IsObstacle());
    auto* animator = player->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(animator->Controller());
    EXPECT_TRUE(animator->HasParameter(Animator::StringToHash("Walk")));
    std::set<std::string> moved;
    for (const AnimationClip& clip : animator->Controller()->Clips())
        for (const AnimationClip::Track& track : clip.tracks) {
            // A track path is relative to the player's transform. One that finds nothing would
            // leave that part of the body unanimated, so every track of every clip is resolved.
            EXPECT_NE(player->GetTransform()->Find(track.path), nullptr) << track.path;
            moved.insert(track.path);
        }
    EXPECT_TRUE(moved.count("Body/LegLeft") && moved.count("Body/LegRight"));
    EXPECT_TRUE(moved.count("Body/ArmLeft") && moved.count("Body/ArmRight"));
}

TEST_F(ShippedStageTest, TheResetSpotComesWithTheFirstClearTheGuidePointsAtItAndASavedClearShowsIt) {
    using Games::Scenes::MainGame::Guides::GuideChooser;
    using Games::Scenes::MainGame::Guides::GuideView;
    using Games::Scenes::MainGame::Objects::StageResetField;
    BootToPlay();
    auto* reset = m_App->GetWorld().FindObjectOfType<StageResetField>(true);
    auto* guide = m_App->GetWorld().FindObjectOfType<GuideView>();
    auto* flow = m_App->GetWorld().FindObjectOfType<MainGameStateManager>();
    ASSERT_TRUE(reset && guide && flow);
    ASSERT_FALSE(reset->IsShown());

    // Pay every open building in full until the town is clear.
    for (bool paid = true; paid;) {
        // Passes repeat because completing one object opens others, which the same pass may
        // already have gone by. The loop ends on a pass that finds nothing open, so it relies on
        // full payment taking an object out of Opened. No frame runs meanwhile, so the openings
        // and the clear happen within the payment calls.
        paid = false;
        for (StageObject* object : StageObjects())
            if (object->CurrentState() == ObjectState::Opened) {
                object->ObjectData()->AddPaidBlockNum(object->ObjectData()->NeedBlockNum());
                paid = true;
            }
    }
    ASSERT_TRUE(flow->IsClear());
    Frame();
    EXPECT_FALSE(reset->IsShown()) << "not while the last building's presentation runs";
    // Up to 30 s of frames, since the spot waits for the presentations to finish. The wait stops
    // on the first frame that shows it, which is why it can still be caught growing on the next
    // line.
    ASSERT_GT(FramesUntil([&] { return reset->IsShown(); }, 30.0f), 0);
    EXPECT_TRUE(reset->IsAppearing()) << "it grows in";
    ASSERT_GT(FramesUntil([&] { return !reset->IsAppearing(); }, 2.0f), 0);
    EXPECT_EQ(reset->GetTransform()->LocalScale(), Vector3(1.0f));
    ASSERT_GT(FramesUntil([&] { return guide->CurrentTarget().has_value(); }, 10.0f), 0);
    EXPECT_EQ(guide->CurrentTarget()->kind, GuideChooser::Kind::Reset);
    EXPECT_EQ(ReadSave()["clear_count"], 1);

    // A new start on the cleared save: the spot is there from the first frame of play.
    m_App.reset();
    // Same order as in the destructor: the old application is gone before the instance is reset
    // and the sandbox restarts, and only then does a new one start on the same data folder.
    Games::Apps::AppInitializer::ResetInstance();
    m_Sandbox.Restart();
    m_App = Games::Apps::GameWiring::StartHeadless(m_Sandbox.DataPath());
    BootToPlay();
    // The earlier pointer belonged to the first application and died with it, so the spot has to
    // be looked up again.
    reset = m_App->GetWorld().FindObjectOfType<StageResetField>(true);
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(reset->IsShown());
    // Growing in belongs to the moment of the clear; a spot restored from the save is at once in
    // its final state.
    EXPECT_FALSE(reset->IsAppearing());
}

// The walkers shown at the start do walk: each covers ground over the shipped navigation mesh,
// not only takes a target.
TEST_F(ShippedStageTest, TheWalkersShownAtTheStartCoverGround) {
    BootToPlay();
    // Passing false leaves out inactive walkers, such as those in buildings not yet completed,
    // which could not cover any ground.
    std::vector<NonPlayer*> walkers = m_App->GetWorld().FindObjectsOfType<NonPlayer>(false);
    ASSERT_FALSE(walkers.empty());
    std::vector<Vector3> last;
    std::vector<float> covered(walkers.size(), 0.0f);
    for (NonPlayer* walker : walkers)
        last.push_back(walker->GetTransform()->Position());
    for (int frame = 0; frame < 10 * FPS; ++frame) {
        Frame();
        for (size_t i = 0; i < walkers.size(); ++i) {
            // Sums the horizontal path frame by frame over 10 s, rather than comparing start and
            // end, so a walker that returns to where it began still counts as having walked.
            Vector3 step = walkers[i]->GetTransform()->Position() - last[i];
            step.y = 0.0f;
            covered[i] += Math::Magnitude(step);
            last[i] = walkers[i]->GetTransform()->Position();
        }
    }
    // Walking at an agent's pace with waits of at most 3 s between walks.
    for (size_t i = 0; i < walkers.size(); ++i)
        EXPECT_GT(covered[i], 3.0f) << walkers[i]->GetSceneObject()->Name();
    EXPECT_EQ(m_Log.Count(LogLevel::Error), 0) << ErrorLines(m_Log);
}

TEST_F(ShippedStageTest, AFullBasketFromTheCottageCompletesTheBakeryAndOpensTheEastRoad) {
    BootToPlay();
    StageObject* cottage = Object("Cottage");
    StageObject* bakery = Object("Bakery");
    StageObject* road = Object("RoadEast");
    StageObject* fountain = Object("Fountain");
    ASSERT_TRUE(cottage && bakery && road && fountain);
    ASSERT_EQ(bakery->CurrentState(), ObjectState::Opened);
    ASSERT_EQ(road->CurrentState(), ObjectState::Closed);
    auto* basket = Get<BackBasket>("Player");
    ASSERT_NE(basket, nullptr);
    const int need = bakery->ObjectTableData()->NeedBlockNum;
    std::shared_ptr<Games::Scenes::MainGame::Players::BackBasketParam> basketParam =
        Assets::Load<Games::Scenes::MainGame::Players::BackBasketParam>("Params/BackBasketParam");
    ASSERT_TRUE(basketParam);
    // The test makes a single trip, so if the price were above the basket's limit, the wait for
    // enough blocks could never succeed.
    ASSERT_LE(need, basketParam->MaxBlockNum()) << "one basket pays for the bakery";

    // Walk onto the cottage's production field: the legs swing, then the basket fills.
    SceneObject* cottageField = Find("Stage/Objects/Cottage/Completed/ProductionField");
    ASSERT_NE(cottageField, nullptr);
    Transform* leg = Find("Player/Body/LegLeft")->GetTransform();
    // Taken before the first touch, so that the swing is measured against the standing pose.
    const Quaternion legAtRest = leg->LocalRotation();
    float largestSwing = 0.0f;
    m_Input->Down({360, 640});
    m_Input->MoveTo({300, 640}, 1);
    for (int i = 0; i < 20; ++i) {
        m_Input->Hold(1);
        Frame();
        // Keeps the maximum because a swinging leg passes through its rest pose again and again,
        // so any single frame might show almost no angle.
        largestSwing = std::max(largestSwing, Math::Angle(leg->LocalRotation(), legAtRest));
    }
    m_Input->Up();
    EXPECT_GT(largestSwing, 10.0f) << "the walk animation swings the legs";
    ASSERT_TRUE(WalkTo(cottageField->GetTransform()->Position()));
    EXPECT_GE(FramesUntil([&] { return basket->HaveBlockNum() >= need; }, 8.0f), 0);

    // Onto the bakery's payment field: the last block completes it inside the cascade.
    ObjectState roadAtCompletion = ObjectState::Closed, fountainAtCompletion = ObjectState::Opened;
    // Reads both states at the moment the completion is announced, not some frames later. The two
    // variables start with the opposite of what is expected, so a handler that never runs fails
    // the checks. It writes to locals by reference and must not run after this test body has
    // ended.
    const Engine::Connection completeConnection = bakery->OnCompleteAction().Connect([&](StageObject*) {
        roadAtCompletion = road->CurrentState();
        fountainAtCompletion = fountain->CurrentState();
    });
    ASSERT_TRUE(WalkTo(Find("Stage/Objects/Bakery/PaymentField")->GetTransform()->Position()));
    ASSERT_GE(FramesUntil([&] { return bakery->CurrentState() == ObjectState::Completed; }, 8.0f), 0);
    EXPECT_EQ(roadAtCompletion, ObjectState::Opened) << "the road waits only for the bakery";
    EXPECT_EQ(fountainAtCompletion, ObjectState::Closed) << "the fountain also waits for the garden";
    // The exact price, so blocks carried beyond it must not be taken.
    EXPECT_EQ(bakery->ObjectData()->PaidBlockNum(), need);

    nlohmann::json save = ReadSave();
    ASSERT_TRUE(save.is_object());
    // Starts false so that a save without an entry for the bakery fails as well, not only one with
    // wrong values.
    bool saved = false;
    for (const nlohmann::json& entry : save["object_data"])
        if (entry["object_id"] == bakery->ObjectId())
            saved =
                entry["state"] == static_cast<int>(ObjectState::Completed) && entry["paid_block_num"] == need;
    EXPECT_TRUE(saved) << save.dump();

    // The bakery's presentation takes the view, then the road's appearance, then play again.
    VirtualCamera* gameplay = Get<VirtualCamera>("GameplayCamera");
    bool bakeryShown = false, roadShown = false;
    // The flags remember cameras seen on earlier frames, as each is shown only for a while. The
    // road must have been seen before the gameplay camera ends the wait; otherwise a frame before
    // the presentations begin could end it at once.
    const int back = FramesUntil(
        [&] {
            bakeryShown |= ShownCamera() == CompleteCamera(*bakery);
            roadShown |= ShownCamera() == AppearanceCamera(*road);
            return roadShown && ShownCamera() == gameplay;
        },
        15.0f);
    EXPECT_TRUE(bakeryShown);
    EXPECT_TRUE(roadShown);
    EXPECT_GE(back, 0) << "the view comes back to the player";
    EXPECT_TRUE(Find("Stage/Objects/RoadEast/Model")->ActiveInHierarchy());
    EXPECT_TRUE(Find("Stage/Objects/RoadEast/PaymentField")->ActiveInHierarchy());
    EXPECT_TRUE(Find("Stage/Objects/RoadEast/Fence")->ActiveInHierarchy()) << "the fence goes with the road";

    // The bakery now produces, and its baker has come out to walk.
    auto* bakeryField = Get<BlockCreateField>("Stage/Objects/Bakery/Completed/ProductionField");
    ASSERT_NE(bakeryField, nullptr);
    EXPECT_TRUE(bakeryField->IsRunning());
    EXPECT_GT(bakeryField->CreatedBlockCount(), 0);
    auto* baker = Get<NonPlayer>("Stage/Objects/Bakery/Completed/Baker");
    ASSERT_NE(baker, nullptr);
    EXPECT_TRUE(baker->GetSceneObject()->ActiveInHierarchy());
    // Being active is not enough: within 3 s the baker must also leave Idle, which shows that it
    // has been taken up as a walker.
    EXPECT_GE(FramesUntil([&] { return baker->CurrState() != NonPlayer::State::Idle; }, 3.0f), 0);

    EXPECT_EQ(m_Log.Count(LogLevel::Error), 0) << ErrorLines(m_Log);
}

} // namespace
