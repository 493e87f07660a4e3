/*
 * Checks three building blocks: the event list, the reference that notices its target's death, and
 * the seeded random numbers. The event tests add handlers either as an object with a method or as
 * a callable named by a token, then raise the event and compare what was heard. They also cover
 * changes made during a raise and the reuse of removed handlers.
 */
#include "engine/core/Action.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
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
    // Object and method are matched together: a loses OnValue but keeps Other, so raising 3 gives
    // it only -3, while b still gets 3.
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
    // The tokens are captured by reference, so the handler sees the values assigned after Add
    // returns. Captured by value, both would still be 0 inside it.
    self = action.Add([&] {
        calls.push_back("first");
        action.Remove(self);   // removes itself
        action.Remove(second); // and one not yet called: it is skipped
        // A handler added during a raise waits for the next one, so the first raise logs just two
        // calls.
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
    // The use count tells whether the list still holds the callable: the lambda's copy raises it
    // to 2, and removal must bring it back to 1.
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

TEST(RefTest, ReadsNullAfterTheTargetDies) {
    struct Thing : Object {};
    struct Interface {
        virtual ~Interface() = default;
    };
    struct Both : Object, Interface {};
    Ref<Thing> r;
    EXPECT_FALSE(r);
    Ref<Interface> ri;
    {
        Thing t;
        r = Ref<Thing>(&t);
        Both b;
        // Interface has no Object base, so this Ref must notice the death of a target whose Object
        // part is reachable only through Both.
        ri = Ref<Interface>(static_cast<Interface*>(&b));
        EXPECT_EQ(r.Get(), &t);
        EXPECT_TRUE(ri);
    }
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Get(), nullptr);
    EXPECT_FALSE(ri);
}

TEST(RandomTest, SeededAndInRange) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) {
        int v = Random::Range(3, 7);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 7);
        first.push_back(v);
        float f = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    Random::InitState(42);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(Random::Range(3, 7), first[static_cast<size_t>(i)]);
        // Repeats the float draw so that the generator advances as it did in the first loop;
        // without it the integers would come from other places in the sequence.
        Random::Range(-1.0f, 1.0f);
    }
    EXPECT_EQ(Random::Range(5, 5), 5);
    // All values of a small range show up.
    std::set<int> seen;
    // With an even spread the odds of missing one of the four values are near 4 * 0.75^200, and
    // the fixed seed gives the same draws on each run.
    for (int i = 0; i < 200; ++i)
        seen.insert(Random::Range(0, 4));
    EXPECT_EQ(seen.size(), 4u);
}
