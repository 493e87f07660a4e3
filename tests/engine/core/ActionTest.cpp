#include "engine/core/Action.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Engine;

namespace {
struct Listener {
    std::vector<int> got;
    void OnValue(int v) { got.push_back(v); }
    void Other(int v) { got.push_back(-v); }
};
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
