#include "engine/core/Action.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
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

// Four handlers, two of them ended before the second raise, in each way a connection ends: only
// those two go, whichever way.
TEST(ActionTest, OnlyTheEndedConnectionsGo) {
    struct Case {
        const char* name;
        std::function<void(std::optional<Connection>&)> end;
    };
    const Case cases[] = {
        {"Disconnect", [](std::optional<Connection>& c) { c->Disconnect(); }},
        {"the handle destroyed", [](std::optional<Connection>& c) { c.reset(); }},
        {"an empty handle assigned over it", [](std::optional<Connection>& c) { *c = Connection(); }},
        {"moved into a handle that goes",
         [](std::optional<Connection>& c) { Connection gone = std::move(*c); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Action<int> action;
        action.Invoke(1); // no handler: nothing
        Listener a, b;
        int lambdaCalls = 0;
        std::optional<Connection> aValue = action.Connect(&a, &Listener::OnValue);
        std::optional<Connection> aOther = action.Connect(&a, &Listener::Other);
        std::optional<Connection> bValue = action.Connect(&b, &Listener::OnValue);
        std::optional<Connection> lambda = action.Connect([&](int) { ++lambdaCalls; });
        action.Invoke(2);
        c.end(aValue); // only that pairing goes: the same object's other method stays
        c.end(lambda);
        action.Invoke(3);
        EXPECT_EQ(a.got, (std::vector<int>{2, -2, -3}));
        EXPECT_EQ(b.got, (std::vector<int>{2, 3}));
        EXPECT_EQ(lambdaCalls, 1);
        EXPECT_EQ(action.Count(), 2);
        EXPECT_TRUE(aOther->Connected() && bValue->Connected());
    }
}

TEST(ActionTest, HandlersMayChangeTheListWhileRaised) {
    Action<> action;
    std::vector<std::string> calls;
    Connection first, second, third, added;
    first = action.Connect([&] {
        calls.push_back("first");
        first.Disconnect();  // ends itself
        second.Disconnect(); // and one not yet called: it is skipped
        added = action.Connect([&] { calls.push_back("added"); });
    });
    second = action.Connect([&] { calls.push_back("second"); });
    third = action.Connect([&] { calls.push_back("third"); });
    action.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    calls.clear();
    action.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "added"}));
}

// Ended handlers are kept for the next Connect: a reused one must carry nothing of its past, and
// a handle that has ended must not reach the handler that took its place.
TEST(ActionTest, ReusedHandlersKeepNothingOfTheirOldRegistration) {
    Action<int> action;
    action.Reserve(2);
    Listener a;
    auto captured = std::make_shared<int>(0);
    Connection old = action.Connect([captured](int) { ++*captured; });
    old.Disconnect();
    EXPECT_EQ(captured.use_count(), 1) << "an ended callable lets go of what it captured";

    Connection member = action.Connect(&a, &Listener::OnValue); // takes the ended callable's place
    old.Disconnect();                                           // the old handle names nothing any more
    int calls = 0;
    const Connection counter = action.Connect([&calls](int) { ++calls; });
    action.Invoke(1);
    member.Disconnect();
    member = action.Connect(&a, &Listener::Other); // a member in a member's place
    action.Invoke(2);
    old.Disconnect(); // ended long ago: nothing changes
    action.Invoke(3);

    EXPECT_EQ(a.got, (std::vector<int>{1, -2, -3}));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(*captured, 0);
    EXPECT_EQ(action.Count(), 2);

    action.Clear();
    action.Invoke(4);
    EXPECT_EQ(action.Count(), 0);
    EXPECT_FALSE(member.Connected() || counter.Connected());
    int later = 0;
    const Connection callable = action.Connect([&later](int) { ++later; }); // a callable in a member's place
    member = action.Connect(&a, &Listener::OnValue);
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

    // A cleared event and a destroyed event both let go of the handle.
    Listener listener;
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
