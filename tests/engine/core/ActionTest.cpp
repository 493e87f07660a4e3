#include "engine/core/Action.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

using namespace Engine;

namespace {
struct Listener {
    std::vector<int> got;
    void OnValue(int v) { got.push_back(v); }
    void Other(int v) { got.push_back(-v); }
};
// The event an accessor hands out: EventOf<&UI::Button::OnClick> is Signal<>.
template <typename C, typename R> R ReturnOf(R (C::*)());
template <auto Accessor> using EventOf = std::remove_reference_t<decltype(ReturnOf(Accessor))>;

// Only the owner raises: the owner's Action can be raised, the view everyone else gets cannot.
static_assert(Raisable<Action<int>, int> && Raisable<Action<>>);
static_assert(!Raisable<Signal<int>, int> && !Raisable<Signal<>>);
static_assert(!std::is_constructible_v<Signal<int>>, "a view exists only as the owner's event");
static_assert(!std::is_copy_constructible_v<Connection> && std::is_nothrow_move_constructible_v<Connection>);
// The engine's own events are handed out as views.
static_assert(!Raisable<EventOf<&UI::Button::OnClick>>);
static_assert(!Raisable<EventOf<&UI::Toggle::OnValueChanged>, bool>);
static_assert(!Raisable<EventOf<&UI::Slider::OnValueChanged>, float>);
static_assert(!Raisable<EventOf<&UI::InputField::OnValueChanged>, const std::string&>);
static_assert(!Raisable<EventOf<&UI::InputField::OnEndEdit>, const std::string&>);
static_assert(!Raisable<EventOf<&World::OnSceneLoaded>, Scene&>);

} // namespace

TEST(ActionTest, AddRemoveByIdentity) {
    Action<int> action;
    action.Invoke(1); // no handler: nothing
    Listener a, b;
    action.Add(&a, &Listener::OnValue);
    action.Add(&a, &Listener::Other);
    action.Add(&b, &Listener::OnValue);
    int lambdaCalls = 0;
    auto token = action.Add([&](int) { ++lambdaCalls; });
    action.Invoke(2);
    action.Remove(&a, &Listener::OnValue); // only that pairing goes
    action.Remove(token);
    action.Invoke(3);
    EXPECT_EQ(a.got, (std::vector<int>{2, -2, -3}));
    EXPECT_EQ(b.got, (std::vector<int>{2, 3}));
    EXPECT_EQ(lambdaCalls, 1);
    EXPECT_EQ(action.Count(), 2);
}

TEST(ActionTest, HandlersMayChangeTheListWhileRaised) {
    Action<> action;
    std::vector<std::string> calls;
    Action<>::Token second = 0;
    Action<>::Token self = 0;
    self = action.Add([&] {
        calls.push_back("first");
        action.Remove(self);   // removes itself
        action.Remove(second); // and one not yet called: it is skipped
        action.Add([&] { calls.push_back("added"); });
    });
    second = action.Add([&] { calls.push_back("second"); });
    action.Add([&] { calls.push_back("third"); });
    action.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    calls.clear();
    action.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "added"}));
}

// Removed handlers are kept for the next Add: a reused one must carry nothing of its past.
TEST(ActionTest, ReusedHandlersKeepNothingOfTheirOldRegistration) {
    Action<int> action;
    action.Reserve(2);
    Listener a;
    auto captured = std::make_shared<int>(0);
    const Action<int>::Token old = action.Add([captured](int) { ++*captured; });
    action.Remove(old);
    EXPECT_EQ(captured.use_count(), 1) << "a removed callable lets go of what it captured";

    action.Add(&a, &Listener::OnValue); // takes the removed callable's place
    action.Remove(old);                 // the old token names nothing any more
    int calls = 0;
    action.Add([&calls](int) { ++calls; });
    action.Invoke(1);
    action.Remove(&a, &Listener::OnValue);
    action.Add(&a, &Listener::Other); // a member in a member's place
    action.Invoke(2);
    action.Remove(&a, &Listener::OnValue); // gone already: nothing changes
    action.Invoke(3);

    EXPECT_EQ(a.got, (std::vector<int>{1, -2, -3}));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(*captured, 0);
    EXPECT_EQ(action.Count(), 2);

    action.Clear();
    action.Invoke(4);
    EXPECT_EQ(action.Count(), 0);
    int later = 0;
    action.Add([&later](int) { ++later; }); // a callable in a member's place
    action.Add(&a, &Listener::OnValue);
    action.Invoke(5);
    EXPECT_EQ(a.got, (std::vector<int>{1, -2, -3, 5}));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(later, 1);
}

namespace {
// A subscriber that keeps its connection as a member, writing what it hears into a shared log.
struct Subscriber {
    Subscriber(Signal<int>& event, std::vector<std::string>& log, std::string name)
        : log(log), name(std::move(name)), connection(event.Connect(this, &Subscriber::OnValue)) {}
    void OnValue(int v) { log.push_back(name + std::to_string(v)); }
    std::vector<std::string>& log;
    std::string name;
    Connection connection;
};
} // namespace

TEST(ActionTest, ADestroyedSubscriberIsNeverCalled) {
    Action<int> action;
    std::vector<std::string> log;
    auto a = std::make_unique<Subscriber>(action, log, "a");
    auto b = std::make_unique<Subscriber>(action, log, "b");
    action.Invoke(1);
    a.reset();
    action.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "b2"}));
    EXPECT_EQ(action.Count(), 1);

    // One destroyed by an earlier handler of the same raise is skipped in that raise already.
    std::vector<std::string> raceLog;
    Action<int> race;
    std::unique_ptr<Subscriber> later;
    Connection killer = race.Connect([&](int) { later.reset(); });
    later = std::make_unique<Subscriber>(race, raceLog, "later");
    race.Invoke(3);
    race.Invoke(4);
    EXPECT_TRUE(raceLog.empty());
    EXPECT_EQ(race.Count(), 1);
}

TEST(ActionTest, AScopedConnectionDisconnectsWhenItGoes) {
    Action<int> action;
    action.Reserve(2);
    int calls = 0;
    {
        Connection scoped = action.Connect([&](int) { ++calls; });
        EXPECT_TRUE(scoped.Connected());
        action.Invoke(1);
    }
    action.Invoke(2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(action.Empty());

    // A moved handle carries the registration; assigning over a handle ends what it held.
    Connection first = action.Connect([&](int) { calls += 10; });
    Connection moved = std::move(first);
    EXPECT_FALSE(first.Connected());
    action.Invoke(3);
    EXPECT_EQ(calls, 11);
    moved = action.Connect([&](int) { calls += 100; });
    action.Invoke(4);
    EXPECT_EQ(calls, 111);
    EXPECT_EQ(action.Count(), 1);
    moved.Disconnect();
    EXPECT_FALSE(moved.Connected());
    EXPECT_TRUE(action.Empty());

    // Removal by identity, a cleared event and a destroyed event all let go of the handle.
    Listener listener;
    Connection byIdentity = action.Connect(&listener, &Listener::OnValue);
    action.Remove(&listener, &Listener::OnValue);
    EXPECT_FALSE(byIdentity.Connected());
    Connection cleared = action.Connect(&listener, &Listener::OnValue);
    action.Clear();
    EXPECT_FALSE(cleared.Connected());
    Connection outlived;
    {
        Action<int> shortLived;
        outlived = shortLived.Connect(&listener, &Listener::OnValue);
        shortLived.Invoke(5);
    }
    EXPECT_FALSE(outlived.Connected());
    outlived.Disconnect(); // nothing left to end: harmless
    EXPECT_EQ(listener.got, (std::vector<int>{5}));
}
