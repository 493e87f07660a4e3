// The world's systems: held one of each type, found (never made) by type, run in the phases they
// are scheduled for in the order they were scheduled there.
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Shared by all instances so that the order between different systems can be seen; the fixture
// clears it before each test.
std::vector<std::string> s_Calls;

// Notes every phase it is run in, by its name.
template <char NAME> class Noting : public System {
public:
    void BeginFrame() override { Note("BeginFrame"); }
    void FixedStep(float) override { Note("FixedStep"); }
    void AfterStart() override { Note("AfterStart"); }
    void Update(float) override { Note("Update"); }
    void LateUpdate(float) override { Note("LateUpdate"); }
    void EndOfFrame() override { Note("EndOfFrame"); }

private:
    // Builds entries such as "A.Update". The letter is a template argument, so A and B are
    // distinct types and one world can hold both.
    static void Note(const char* phase) { s_Calls.push_back(std::string(1, NAME) + "." + phase); }
};
using A = Noting<'A'>;
using B = Noting<'B'>;

class WorldSystems : public ::testing::Test {
protected:
    WorldSystems() {
        Time::Reset();
        s_Calls.clear();
    }
    World m_World;
};

} // namespace

TEST_F(WorldSystems, RunInTheirScheduledPhasesInScheduleOrderNotTheOrderTheyWereAdded) {
    A& a = m_World.AddSystem<A>();
    B& b = m_World.AddSystem<B>();
    m_World.Schedule(FramePhase::BeginFrame, {&a});
    // B comes first here although A was added first, so the log shows which of the two orders
    // counts.
    m_World.Schedule(FramePhase::Update, {&b, &a});
    m_World.Schedule(FramePhase::EndOfFrame, {&b});
    m_World.Schedule(FramePhase::EndOfFrame, {&a}); // a later call appends
    // Both classes override all six phases, yet only the five scheduled entries may appear in the
    // log.
    m_World.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"A.BeginFrame", "B.Update", "A.Update", "B.EndOfFrame",
                                                 "A.EndOfFrame"}))
        << "a phase runs only what is scheduled in it";
    EXPECT_EQ(m_World.Scheduled(FramePhase::Update), (std::vector<System*>{&b, &a}));
    EXPECT_TRUE(m_World.Scheduled(FramePhase::LateUpdate).empty());
}

TEST_F(WorldSystems, AreFoundByTypeAndNeverMadeOnTheWay) {
    EXPECT_EQ(m_World.FindSystem<A>(), nullptr);
    A& a = m_World.AddSystem<A>();
    EXPECT_EQ(m_World.FindSystem<A>(), &a);
    EXPECT_EQ(&m_World.GetSystem<A>(), &a);
    EXPECT_EQ(m_World.FindSystem<B>(), nullptr) << "finding one type makes no other";
    // The death check runs the statement in a child process, so the test itself goes on. The 66 is
    // the character code of 'B' as it appears in the printed type name.
    EXPECT_DEATH(m_World.GetSystem<B>(), "the world holds no .*Noting<\\(char\\)66>");
}

TEST_F(WorldSystems, AddingOrSchedulingTwiceOrSchedulingAStrangerLogsAndChangesNothing) {
    A& a = m_World.AddSystem<A>();
    // The same type as the held system but never added to the world, so Schedule has to tell them
    // apart by object and not by type.
    A other;
    LogCapture log;
    EXPECT_EQ(&m_World.AddSystem<A>(), &a) << "the world keeps the one it has";
    // The first &a is accepted. The repeated one and the stranger each log an error, which with
    // the second AddSystem above makes three.
    m_World.Schedule(FramePhase::Update, {&a, &a, &other});
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "already holds a (anonymous namespace)::Noting<(char)65>"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is already in this phase"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "a system this world does not hold"));
    m_World.RunFrame(1.0f / 60.0f);
    // A single entry shows that neither refused item got into the phase and that the valid one was
    // kept.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"A.Update"}));
}
