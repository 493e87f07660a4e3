/*
 * Drives a state machine keyed by int, where a key names a function and that function's return
 * value picks the next key. TransState chooses a state, Update runs it, and the tests then read
 * the current key, the previous key and the changed flag. Most tests go through a small recording
 * machine whose transitions come from a table; the rest register their own functions to check
 * registration, table sharing and restarting from inside a state. The order of TransState and
 * Update calls matters, because a state sees the changed flag only on its first run after a move.
 */
#include "Libraries/States/StateManager.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Libraries::States::StateManager;

namespace {

enum State : int { None = 0, A = 1, B = 2, C = 3 };

// A machine whose states record their calls and whether they saw IsChangedState.
struct Machine {
    // Declared first, so its table is built before the two members below exist. That works because
    // the functions only capture this and touch those members when run.
    StateManager<int> sm;
    std::vector<std::string> calls;
    // A key with no entry returns itself, so the state stays; an entry of None stops the machine.
    std::map<int, int> next; // state -> key it returns

    explicit Machine(bool immediate) : sm(MakeTable()) { sm.SetImmediateExecution(immediate); }

    std::map<int, std::function<int()>> MakeTable() {
        std::map<int, std::function<int()>> t;
        for (int k : {A, B, C})
            t[k] = [this, k] {
                // Key 2 gives 'A' + 2 - 1, so "B", and "B*" when the run follows a change of key.
                calls.push_back(std::string(1, static_cast<char>('A' + k - 1)) +
                                (sm.IsChangedState() ? "*" : ""));
                auto it = next.find(k);
                return it == next.end() ? k : it->second;
            };
        return t;
    }
};

} // namespace

TEST(StateManagerTest, NewMachineDoesNothing) {
    Machine m(true);
    m.sm.Update();
    EXPECT_TRUE(m.calls.empty());
    m.sm.TransState(None);
    EXPECT_FALSE(m.sm.IsChangedState());
    EXPECT_EQ(m.sm.CurrState(), None);
}

TEST(StateManagerTest, StayingStateRunsOncePerUpdateAndClearsChanged) {
    Machine m(true);
    m.sm.TransState(A);
    EXPECT_TRUE(m.sm.IsChangedState());
    m.sm.Update();
    m.sm.Update();
    EXPECT_EQ(m.calls, (std::vector<std::string>{"A*", "A"}));
    EXPECT_FALSE(m.sm.IsChangedState());
    // The previous key catches up with the current one after a run that stays, which is why the
    // second call has no star.
    EXPECT_EQ(m.sm.PrevState(), A);
}

TEST(StateManagerTest, ImmediateExecutionRunsAChainInOneUpdate) {
    Machine m(true);
    m.next = {{A, B}, {B, C}};
    m.sm.TransState(A);
    m.sm.Update();
    EXPECT_EQ(m.calls, (std::vector<std::string>{"A*", "B*", "C*"}));
    EXPECT_EQ(m.sm.CurrState(), C);
    EXPECT_FALSE(m.sm.IsChangedState());
}

TEST(StateManagerTest, WithoutImmediateExecutionTheNextStateWaitsForTheNextUpdate) {
    Machine m(false);
    m.next = {{A, B}};
    m.sm.TransState(A);
    m.sm.Update();
    EXPECT_EQ(m.calls, (std::vector<std::string>{"A*"}));
    // The move is already made when Update returns; only the run of B is held back, and it still
    // sees the change.
    EXPECT_EQ(m.sm.CurrState(), B);
    EXPECT_EQ(m.sm.PrevState(), A);
    m.sm.Update();
    EXPECT_EQ(m.calls, (std::vector<std::string>{"A*", "B*"}));
}

TEST(StateManagerTest, ReturningNoneStopsUntilRestarted) {
    Machine m(true);
    m.next = {{A, None}};
    m.sm.TransState(A);
    m.sm.Update();
    // With None current this second Update must add no call.
    m.sm.Update();
    EXPECT_EQ(m.calls, (std::vector<std::string>{"A*"}));
    EXPECT_EQ(m.sm.CurrState(), None);
    m.next.clear();
    m.sm.TransState(B);
    m.sm.Update();
    EXPECT_EQ(m.calls.back(), "B*");
}

TEST(StateManagerTest, TransStateToTheCurrentKeyOnlyClearsChanged) {
    Machine m(true);
    m.sm.TransState(A);
    // Current and previous are now both A, so the state still runs below, but without its star.
    m.sm.TransState(A);
    EXPECT_FALSE(m.sm.IsChangedState());
    EXPECT_EQ(m.sm.PrevState(), A);
    m.sm.Update();
    EXPECT_EQ(m.calls, (std::vector<std::string>{"A"}));
}

TEST(StateManagerTest, RegistrationRules) {
    Engine::LogCapture log;
    int which = 0;
    StateManager<int> sm;
    sm.AddState(A, [&] {
        which = 1;
        return static_cast<int>(A);
    });
    sm.AddState(A, [&] {
        which = 2;
        return static_cast<int>(A);
    });
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "既に状態が登録されています. State[1]"));
    sm.TransState(A);
    sm.Update();
    EXPECT_EQ(which, 1) << "the first registration stays";
    // A removed registration keeps running until the key changes.
    sm.RemoveState(A);
    EXPECT_FALSE(sm.ExistState(A));
    // Reset so that the 1 below can only come from a fresh run.
    which = 0;
    sm.Update();
    EXPECT_EQ(which, 1);
    // Moving to an unregistered key stops silently.
    sm.TransState(C);
    which = 0;
    sm.Update();
    EXPECT_EQ(which, 0);
    // The one error is the duplicate registration; removing A and moving to the unregistered C log
    // none.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
}

TEST(StateManagerTest, TheGivenTableIsKeptNotCopied) {
    auto table = std::make_shared<StateManager<int>::StateMap>();
    StateManager<int> sm(table);
    (*table)[A] = [] { return static_cast<int>(A); };
    // The entry was added through the caller's pointer after construction, so finding it shows
    // that both use one map.
    EXPECT_TRUE(sm.ExistState(A));
    sm.ClearStates();
    EXPECT_TRUE(table->empty());
}

// A state that restarts its own machine from inside its function (as an owner's callback might)
// must finish running with its captures alive; the restarted state runs on the next Update.
TEST(StateManagerTest, AStateMayRestartItsOwnMachineWhileItRuns) {
    // Counts destructions through an outside int, which outlives every copy of the capture.
    struct Capture {
        int* destroyed;
        int value = 7;
        Capture(int* d) : destroyed(d) {}
        Capture(const Capture&) = default;
        ~Capture() { ++*destroyed; }
    };
    int destroyed = 0;
    int seenValue = 0;
    int destroyedWhileRunning = -1;
    std::vector<std::string> calls;
    StateManager<int> sm;
    sm.SetImmediateExecution(true);
    sm.AddState(A, [&sm, &calls, &seenValue, &destroyed, &destroyedWhileRunning, c = Capture(&destroyed)] {
        calls.push_back("A");
        // Copies destroyed while the function was being stored have already raised the count, so
        // only the difference across TransState matters.
        const int before = destroyed;
        sm.TransState(B);
        destroyedWhileRunning = destroyed - before;
        seenValue = c.value;
        // Returns B, the key just set, so the return value agrees with the restart.
        return sm.CurrState();
    });
    sm.AddState(B, [&] {
        calls.push_back("B");
        return sm.CurrState();
    });
    sm.TransState(A);
    sm.Update();
    EXPECT_EQ(destroyedWhileRunning, 0) << "the running function was destroyed under itself";
    EXPECT_EQ(seenValue, 7);
    EXPECT_EQ(sm.CurrState(), B);
    // B has not run even though immediate execution is on, unlike a chain made by return values
    // alone.
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
    sm.Update();
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
}
