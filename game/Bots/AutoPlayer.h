#pragma once
// Plays the main game the way a player does, through touches only. Each frame it looks at the
// stage (StageView), picks what to do, and steers the character there with one finger held like
// a virtual joystick (TouchStick) along a path on the navigation surface (RouteFinder):
// - blocks are collected from the production fields that have some, nearest first, until the
//   basket is full or none are left;
// - then the carried blocks are paid into an open object, the one with the least left to pay
//   first (nearest among equals), standing on its payment field until the basket is empty or the
//   object is complete;
// - with nothing to collect and nothing carried, it waits on the production field with the
//   highest rate;
// - a start button on the ready screen is tapped first.
// It never stands on the stage reset field for long, steps aside when it makes no headway, and
// leaves a field alone for a while when standing on it brings nothing.
#include "Bots/RouteFinder.h"
#include "Bots/StageView.h"
#include "Bots/TouchStick.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <vector>

namespace Bots {

class AutoPlayer {
public:
    enum class Goal : int { None = 0, Collect = 1, Pay = 2, Wait = 3 };

    // Start-button taps on a ready screen that stays up, before playing on regardless.
    static constexpr int MAX_START_TAPS = 3;

    // One look at the stage and the touches of the next frame; call once after every frame.
    void Step();

    Goal CurrentGoal() const { return m_Goal; }
    const StageView& View() const { return m_View; }
    int StartTaps() const { return m_StartTaps; }
    // How often it stepped aside for lack of headway, and gave a field up, in this run.
    int SidestepCount() const { return m_SidestepCount; }
    int GiveUpCount() const { return m_GiveUpCount; }

private:
    struct Blocked {
        Engine::Ref<Engine::SceneObject> field;
        double until = 0.0;
    };

    bool HandleStartButton(Engine::ScriptedInput& input, double now);
    void ChooseGoal(double now);
    bool KeepsGoal() const;
    void SetGoal(Goal goal, const StageView::Field* field, double now);
    const StageView::Field* GoalField() const;
    const StageView::Field* NearestCollectable() const;
    const StageView::Field* BestPayable() const;
    const StageView::Field* BestWaitingSpot() const;
    bool IsUsable(const StageView::Field& field) const;
    bool IsBlocked(const Engine::SceneObject* field) const;
    void GiveUp(double now);

    void MoveOnto(Engine::ScriptedInput& input, const StageView::Field& field, double now);
    void WatchStall(const StageView::Field& field, double now);
    // Holds the drag towards `toward`; slower when the goal is `remaining` away.
    void Steer(Engine::ScriptedInput& input, const Engine::Vector3& toward, float remaining);
    bool OnResetArea(float margin) const;
    void StepOffReset(Engine::ScriptedInput& input);

    StageView m_View;
    TouchStick m_Stick;
    RouteFinder m_Route;

    Goal m_Goal = Goal::None;
    Engine::Ref<Engine::SceneObject> m_GoalField;
    bool m_IsSettled = false;
    float m_BestDistance = 0.0f;
    double m_LastHeadwayAt = 0.0;
    // Where the character was when it last moved a step, and when.
    Engine::Vector3 m_Anchor{0.0f};
    double m_AnchorAt = 0.0;
    double m_WalkedAt = 0.0;
    int m_Sidesteps = 0;
    double m_SidestepUntil = 0.0;
    Engine::Vector2 m_SidestepDrag{0.0f};
    // What standing on the goal field should change, and when it last did.
    int m_SeenCarried = 0;
    int m_SeenFieldCount = 0;
    double m_LastChangeAt = 0.0;
    std::vector<Blocked> m_Blocked;
    int m_SidestepCount = 0;
    int m_GiveUpCount = 0;

    double m_ResetStaySince = -1.0;
    double m_StepOffUntil = 0.0;

    int m_StartTaps = 0;
    int m_TapsOnScreen = 0;
    double m_NextTapAt = 0.0;
};

} // namespace Bots
