/*
 * Checks how the manager edits the member list of a camera target group and sets the height of an
 * assistant transform. Most tests run on a small scene loaded from JSON whose group already holds
 * two members, Player and Player/Assistant, so a newly added block lands at index 2. Plain adding
 * and removing works on any transform, while SetGroupTarget also remembers one swappable member
 * and replaces it on the next call. The last test uses a manager without references to show that
 * its calls log errors and return.
 */
#include "Games/Scenes/MainGame/Cameras/CameraTargetGroupManager.h"
#include "engine/camera/TargetGroup.h"
#include "engine/core/Log.h"

#include "game/Games/Touchies/InputWorldTest.h"

#include <gtest/gtest.h>

using namespace Engine;
using Games::Scenes::MainGame::Cameras::CameraTargetGroupManager;

namespace {

class CameraTargetGroupManagerTest : public GameTestSupport::InputWorldTest {
protected:
    CameraTargetGroupManagerTest() {
        // Capturing starts before the load, so a name in the JSON that fails to resolve with an
        // error shows up in the count below.
        LogCapture log;
        LoadObjects(R"({"objects": [
            {"name": "Player", "position": [1, 0, 2], "children": [{"name": "Assistant", "position": [0, 0.5, 0]}]},
            {"name": "TargetGroup", "components": [{"type": "TargetGroup",
                "m_Targets": [{"target": "Player", "weight": 1, "radius": 2},
                              {"target": "Player/Assistant", "weight": 1, "radius": 1}]}]},
            {"name": "Manager", "components": [{"type": "CameraTargetGroupManager",
                "m_CameraTargetGroup": "TargetGroup", "m_TargetAssistantTrans": "Player/Assistant"}]},
            {"name": "Block A", "position": [5, 1, 0]},
            {"name": "Block B", "position": [-5, 1, 0]}]})");
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        manager = CameraTargetGroupManager::Instance();
        group = World().ActiveScene()->Find("TargetGroup")->GetComponent<TargetGroup>();
        a = World().ActiveScene()->Find("Block A")->GetTransform();
        b = World().ActiveScene()->Find("Block B")->GetTransform();
    }
    int Members() const { return static_cast<int>(group->Targets().size()); }

    // These point at objects that belong to the loaded scene; the fixture frees none of them.
    CameraTargetGroupManager* manager = nullptr;
    TargetGroup* group = nullptr;
    Transform* a = nullptr;
    Transform* b = nullptr;
};

} // namespace

TEST_F(CameraTargetGroupManagerTest, AssistantMovesToTheHeightOnly) {
    ASSERT_NE(manager, nullptr);
    manager->SetTargetAssistantHeight(3.5f);
    // The assistant starts at (1, 0.5, 2) in the world, its own offset added to the player's
    // position. The player stands at height 0, so local and world height are the same number here.
    const Vector3 p = World().ActiveScene()->Find("Player/Assistant")->GetTransform()->Position();
    EXPECT_EQ(p, Vector3(1, 3.5f, 2));
    manager->SetTargetAssistantHeight(0.0f); // an empty basket
    EXPECT_EQ(World().ActiveScene()->Find("Player/Assistant")->GetTransform()->Position().y, 0.0f);
}

TEST_F(CameraTargetGroupManagerTest, AddKeepsAMemberOnceAndRemoveOnlyRemovesMembers) {
    manager->AddGroupTarget(a, 0.5f, 3.0f);
    ASSERT_EQ(Members(), 3);
    // Adding a member again is ignored completely: its weight and radius stay at 0.5 and 3 rather
    // than becoming 9.
    manager->AddGroupTarget(a, 9.0f, 9.0f);
    EXPECT_EQ(Members(), 3);
    EXPECT_EQ(group->Targets()[2].weight, 0.5f);
    EXPECT_EQ(group->Targets()[2].radius, 3.0f);

    // Block B was never added, and null is accepted by both calls, so none of these three may
    // change the count.
    manager->RemoveGroupTarget(b);
    manager->RemoveGroupTarget(nullptr);
    manager->AddGroupTarget(nullptr, 1.0f, 1.0f);
    EXPECT_EQ(Members(), 3);
    manager->RemoveGroupTarget(a);
    EXPECT_EQ(Members(), 2);
    EXPECT_EQ(group->FindMember(a), -1);
}

TEST_F(CameraTargetGroupManagerTest, SetGroupTargetSwapsTheOneSwappableMember) {
    manager->SetGroupTarget(a, 1.0f, 1.0f);
    manager->SetGroupTarget(a, 5.0f, 5.0f); // the same again changes nothing
    ASSERT_EQ(Members(), 3);
    EXPECT_EQ(group->Targets()[2].weight, 1.0f);

    // The old swappable member leaves before the new one is appended, so the count stays at 3 and
    // Block B takes over index 2.
    manager->SetGroupTarget(b, 2.0f, 1.0f);
    EXPECT_EQ(Members(), 3);
    EXPECT_EQ(group->FindMember(a), -1);
    EXPECT_EQ(group->FindMember(b), 2);

    // Null means no swappable member: the current one is removed and nothing replaces it, leaving
    // the two from the scene.
    manager->SetGroupTarget(nullptr, 1.0f, 1.0f);
    EXPECT_EQ(Members(), 2);
    EXPECT_EQ(group->FindMember(b), -1);
    // Nothing swappable is left: setting none again and adding back work as fresh.
    manager->SetGroupTarget(nullptr, 1.0f, 1.0f);
    EXPECT_EQ(Members(), 2);
    manager->SetGroupTarget(a, 1.0f, 1.0f);
    EXPECT_EQ(Members(), 3);
}

TEST_F(CameraTargetGroupManagerTest, SwappableMemberThatWasAlreadyInTheGroupIsRemovedOnSwap) {
    Transform* player = World().ActiveScene()->Find("Player")->GetTransform();
    // The player is not added twice but still becomes the swappable member, although the scene put
    // it in the group.
    manager->SetGroupTarget(player, 9.0f, 9.0f); // already a member: keeps its weight
    EXPECT_EQ(Members(), 2);
    EXPECT_EQ(group->Targets()[0].weight, 1.0f);
    // The swap removes the player and adds Block A, so the count is 2 - 1 + 1 = 2.
    manager->SetGroupTarget(a, 1.0f, 1.0f);
    EXPECT_EQ(group->FindMember(player), -1);
    EXPECT_EQ(Members(), 2);
}

using CameraTargetGroupManagerSetupTest = TestSupport::WorldTest;

TEST_F(CameraTargetGroupManagerSetupTest, MissingReferencesAreErrorsNotCrashes) {
    // A component added in code gets none of the references that the JSON supplies in the other
    // tests.
    auto* bare = SceneObject::Create("Manager")->AddComponent<CameraTargetGroupManager>();
    // A real transform is passed so that the calls get past their handling of a null target and
    // reach the unset group.
    Transform* t = SceneObject::Create("Block")->GetTransform();
    LogCapture log;
    bare->AddGroupTarget(t, 1.0f, 1.0f);
    bare->SetGroupTarget(t, 1.0f, 1.0f);
    bare->SetTargetAssistantHeight(2.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_CameraTargetGroup"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_TargetAssistantTrans"));
}
