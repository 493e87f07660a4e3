#include "Bots/AutoPlayer.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <limits>

namespace Bots {

namespace {
// A tap on a start button is tried again after this long if the screen stays up.
constexpr double TAP_RETRY_SECONDS = 2.0;
// Standing still counts from this far inside a field (fraction of its smaller half size), and
// lasts while the character stays this far inside it (world units).
constexpr float ARRIVE_INSET_FRACTION = 0.625f;
constexpr float STAY_INSET = 0.3f;
// The drag shortens to slow down over the last stretch, never below the minimum.
constexpr float SLOW_DISTANCE = 1.5f;
constexpr float MIN_STRENGTH = 0.35f;
// Not moved this far for this long, or no closer to the field (by a step) for that long: step
// aside; after a few tries without getting any closer, give the field up.
constexpr float MOVE_STEP = 0.4f;
constexpr double STUCK_SECONDS = 1.0;
constexpr float HEADWAY_STEP = 0.25f;
constexpr double NO_HEADWAY_SECONDS = 10.0;
constexpr double SIDESTEP_SECONDS = 0.75;
constexpr int MAX_SIDESTEPS = 4;
// A pause in walking longer than this (standing, stepping off the reset field) starts the
// measures afresh.
constexpr double RESUME_SECONDS = 0.25;
// Standing on a field with no change in the basket or on the field for this long: give it up.
constexpr double STALL_SECONDS = 6.0;
// Waiting on an empty production field lasts at most this long before looking elsewhere.
constexpr double WAIT_SECONDS = 20.0;
constexpr double BLOCK_SECONDS = 15.0;
// The reset field fires once its gauge is full: step off well before, by the gauge or, where the
// gauge shows nothing, by the time spent on it.
constexpr float RESET_MARGIN = 0.4f;
constexpr float RESET_GAUGE_LIMIT = 0.4f;
constexpr double RESET_STAY_LIMIT = 2.0;
constexpr double STEP_OFF_SECONDS = 1.0;

bool Overlaps(const StageView::Area& a, const StageView::Area& b) {
    return std::abs(a.center.x - b.center.x) < a.halfSize.x + b.halfSize.x &&
           std::abs(a.center.z - b.center.z) < a.halfSize.y + b.halfSize.y;
}
} // namespace

void AutoPlayer::Step() {
    if (!Engine::World::HasCurrent())
        return;
    Engine::ScriptedInput& input = Engine::World::Current().GetSystem<Engine::InputSystem>().Scripted();
    const double now = Engine::Time::TimeSinceStart();
    m_View.Observe();

    if (HandleStartButton(input, now))
        return;
    if (!m_View.IsPlaying() || !m_View.HasPlayer()) {
        m_Stick.Release(input);
        SetGoal(Goal::None, nullptr, now);
        return;
    }

    // Off the reset field before it can fire, whatever the errand.
    if (OnResetArea(RESET_MARGIN)) {
        if (m_ResetStaySince < 0.0)
            m_ResetStaySince = now;
        if (m_View.ResetGauge() >= RESET_GAUGE_LIMIT || now - m_ResetStaySince > RESET_STAY_LIMIT)
            m_StepOffUntil = now + STEP_OFF_SECONDS;
    } else {
        m_ResetStaySince = -1.0;
    }
    if (now < m_StepOffUntil) {
        StepOffReset(input);
        return;
    }

    ChooseGoal(now);
    const StageView::Field* field = GoalField();
    if (!field) {
        if (OnResetArea(RESET_MARGIN))
            StepOffReset(input);
        else
            m_Stick.Release(input);
        return;
    }
    MoveOnto(input, *field, now);
}

bool AutoPlayer::HandleStartButton(Engine::ScriptedInput& input, double now) {
    if (!m_View.StartButtonShown()) {
        m_TapsOnScreen = 0;
        return false;
    }
    if (m_TapsOnScreen >= MAX_START_TAPS)
        return false;
    if (now >= m_NextTapAt && m_Stick.Tap(input, m_View.StartButtonPoint())) {
        ++m_StartTaps;
        ++m_TapsOnScreen;
        m_NextTapAt = now + TAP_RETRY_SECONDS;
    }
    return true;
}

bool AutoPlayer::IsBlocked(const Engine::SceneObject* field) const {
    return std::any_of(m_Blocked.begin(), m_Blocked.end(),
                       [field](const Blocked& b) { return b.field.Get() == field; });
}

bool AutoPlayer::IsUsable(const StageView::Field& field) const {
    if (IsBlocked(field.object))
        return false;
    // Waiting or collecting there would set the reset off.
    const StageView::Area* reset = m_View.ResetArea();
    return !reset || !Overlaps(field.area, *reset);
}

const StageView::Field* AutoPlayer::NearestCollectable() const {
    const StageView::Field* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const StageView::Field& field : m_View.CreateFields()) {
        if (field.lying <= 0 || !IsUsable(field))
            continue;
        const float distance = field.area.Distance(m_View.PlayerPosition());
        if (distance < bestDistance) {
            best = &field;
            bestDistance = distance;
        }
    }
    return best;
}

const StageView::Field* AutoPlayer::BestPayable() const {
    const StageView::Field* best = nullptr;
    int bestRemaining = std::numeric_limits<int>::max();
    float bestDistance = std::numeric_limits<float>::max();
    for (const StageView::Field& field : m_View.PaymentFields()) {
        if (!field.Payable() || IsBlocked(field.object))
            continue;
        // An unreadable label ranks after every readable one.
        const int remaining = field.readable ? field.Remaining() : std::numeric_limits<int>::max() - 1;
        const float distance = field.area.Distance(m_View.PlayerPosition());
        if (remaining < bestRemaining || (remaining == bestRemaining && distance < bestDistance)) {
            best = &field;
            bestRemaining = remaining;
            bestDistance = distance;
        }
    }
    return best;
}

const StageView::Field* AutoPlayer::BestWaitingSpot() const {
    const StageView::Field* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const StageView::Field& field : m_View.CreateFields()) {
        if (!IsUsable(field))
            continue;
        const float distance = field.area.Distance(m_View.PlayerPosition());
        if (!best || field.rate > best->rate || (field.rate == best->rate && distance < bestDistance)) {
            best = &field;
            bestDistance = distance;
        }
    }
    return best;
}

const StageView::Field* AutoPlayer::GoalField() const {
    const Engine::SceneObject* target = m_GoalField.Get();
    if (m_Goal == Goal::None || !target)
        return nullptr;
    const std::vector<StageView::Field>& fields =
        m_Goal == Goal::Pay ? m_View.PaymentFields() : m_View.CreateFields();
    for (const StageView::Field& field : fields)
        if (field.object == target)
            return &field;
    return nullptr;
}

bool AutoPlayer::KeepsGoal() const {
    const StageView::Field* field = GoalField();
    if (!field)
        return false;
    switch (m_Goal) {
    case Goal::Collect:
        return field->lying > 0 && !m_View.BasketFull();
    case Goal::Pay:
        return field->Payable() && m_View.Carried() > 0;
    case Goal::Wait:
        return field->lying == 0 && m_View.Carried() == 0 && !NearestCollectable();
    case Goal::None:
        break;
    }
    return false;
}

void AutoPlayer::ChooseGoal(double now) {
    std::erase_if(m_Blocked, [now](const Blocked& b) { return !b.field || b.until <= now; });
    if (KeepsGoal())
        return;
    const bool full = m_View.BasketFull();
    if (const StageView::Field* collect = NearestCollectable(); collect && !full) {
        SetGoal(Goal::Collect, collect, now);
        return;
    }
    if (const StageView::Field* pay = BestPayable(); pay && m_View.Carried() > 0) {
        SetGoal(Goal::Pay, pay, now);
        return;
    }
    if (const StageView::Field* wait = BestWaitingSpot(); wait && !full) {
        SetGoal(Goal::Wait, wait, now);
        return;
    }
    SetGoal(Goal::None, nullptr, now);
}

void AutoPlayer::SetGoal(Goal goal, const StageView::Field* field, double now) {
    Engine::SceneObject* object = field ? field->object : nullptr;
    if (goal == m_Goal && object == m_GoalField.Get())
        return;
    // Collecting where it waited (the field just produced) is the same spot: keep standing.
    const bool sameSpot = object && object == m_GoalField.Get();
    m_Goal = goal;
    m_GoalField.Reset(object);
    m_Route.Reset();
    m_IsSettled = m_IsSettled && sameSpot;
    m_BestDistance = std::numeric_limits<float>::max();
    m_LastHeadwayAt = now;
    m_Anchor = m_View.PlayerPosition();
    m_AnchorAt = now;
    m_Sidesteps = 0;
    m_SidestepUntil = 0.0;
    m_LastChangeAt = now;
    m_SeenCarried = m_View.Carried();
    m_SeenFieldCount = field ? (goal == Goal::Pay ? field->paid : field->lying) : 0;
}

void AutoPlayer::GiveUp(double now) {
    ++m_GiveUpCount;
    if (Engine::SceneObject* field = m_GoalField.Get())
        m_Blocked.push_back({Engine::Ref<Engine::SceneObject>(field), now + BLOCK_SECONDS});
    SetGoal(Goal::None, nullptr, now);
}

void AutoPlayer::MoveOnto(Engine::ScriptedInput& input, const StageView::Field& field, double now) {
    const Engine::Vector3 player = m_View.PlayerPosition();
    const float smallerHalf = std::min(field.area.halfSize.x, field.area.halfSize.y);
    if (m_IsSettled && field.area.Contains(player, std::min(STAY_INSET, smallerHalf * 0.5f))) {
        m_Stick.Release(input);
        WatchStall(field, now);
        return;
    }
    if (field.area.Contains(player, smallerHalf * ARRIVE_INSET_FRACTION)) {
        if (!m_IsSettled) {
            m_IsSettled = true;
            m_LastChangeAt = now;
        }
        m_Stick.Release(input);
        return;
    }
    // Walking starts again (off the field, or after other errands): measure from here.
    if (m_IsSettled || now - m_WalkedAt > RESUME_SECONDS) {
        m_IsSettled = false;
        m_Anchor = player;
        m_AnchorAt = now;
        m_LastHeadwayAt = std::max(m_LastHeadwayAt, now);
    }
    m_WalkedAt = now;

    const float distance = field.area.Distance(player);
    if (distance < m_BestDistance - HEADWAY_STEP) {
        m_BestDistance = distance;
        m_LastHeadwayAt = now;
        m_Sidesteps = 0;
    }
    if (glm::length(Engine::Vector2(player.x - m_Anchor.x, player.z - m_Anchor.z)) > MOVE_STEP) {
        m_Anchor = player;
        m_AnchorAt = now;
    }
    // Pressed against something the surface does not know of, or going round in circles.
    const bool stuck = now - m_AnchorAt > STUCK_SECONDS || now - m_LastHeadwayAt > NO_HEADWAY_SECONDS;
    if (stuck && now >= m_SidestepUntil) {
        if (++m_Sidesteps > MAX_SIDESTEPS) {
            GiveUp(now);
            m_Stick.Release(input);
            return;
        }
        ++m_SidestepCount;
        // Square to the way ahead, to the left and to the right by turns.
        const Engine::Vector3 ahead = m_Route.NextPoint(player, field.area.center, now);
        Engine::Vector2 way(ahead.x - player.x, ahead.z - player.z);
        way = glm::length(way) > 1e-3f ? glm::normalize(way) : Engine::Vector2(0.0f, 1.0f);
        const float side = m_Sidesteps % 2 == 1 ? 1.0f : -1.0f;
        m_SidestepDrag = Engine::Vector2(-way.y, way.x) * side * TouchStick::DragRadius();
        m_SidestepUntil = now + SIDESTEP_SECONDS;
        m_Anchor = player;
        m_AnchorAt = m_SidestepUntil;
        m_LastHeadwayAt = m_SidestepUntil;
        m_Route.Reset();
    }
    if (now < m_SidestepUntil) {
        m_Stick.Drag(input, m_SidestepDrag);
        return;
    }
    Steer(input, m_Route.NextPoint(player, field.area.center, now), distance);
}

void AutoPlayer::WatchStall(const StageView::Field& field, double now) {
    const int fieldCount = m_Goal == Goal::Pay ? field.paid : field.lying;
    if (m_View.Carried() != m_SeenCarried || fieldCount != m_SeenFieldCount) {
        m_SeenCarried = m_View.Carried();
        m_SeenFieldCount = fieldCount;
        m_LastChangeAt = now;
        return;
    }
    const double limit = m_Goal == Goal::Wait ? WAIT_SECONDS : STALL_SECONDS;
    if (now - m_LastChangeAt > limit)
        GiveUp(now);
}

void AutoPlayer::Steer(Engine::ScriptedInput& input, const Engine::Vector3& toward, float remaining) {
    const Engine::Vector3 player = m_View.PlayerPosition();
    const Engine::Vector2 way(toward.x - player.x, toward.z - player.z);
    const float length = glm::length(way);
    if (length < 1e-3f) {
        m_Stick.Release(input);
        return;
    }
    // The mover walks screen right as world +x and screen up as world +z, whatever the camera
    // shows, so the drag points the way the character is to walk on the ground.
    const float strength = Engine::Math::Clamp(remaining / SLOW_DISTANCE, MIN_STRENGTH, 1.0f);
    m_Stick.Drag(input, way / length * strength * TouchStick::DragRadius());
}

bool AutoPlayer::OnResetArea(float margin) const {
    const StageView::Area* reset = m_View.ResetArea();
    return reset && reset->Contains(m_View.PlayerPosition(), -margin);
}

void AutoPlayer::StepOffReset(Engine::ScriptedInput& input) {
    const StageView::Area* reset = m_View.ResetArea();
    if (!reset) {
        m_Stick.Release(input);
        return;
    }
    const Engine::Vector3 player = m_View.PlayerPosition();
    Engine::Vector2 away(player.x - reset->center.x, player.z - reset->center.z);
    away = glm::length(away) > 1e-3f ? glm::normalize(away) : Engine::Vector2(0.0f, -1.0f);
    m_Stick.Drag(input, away * TouchStick::DragRadius());
}

} // namespace Bots
