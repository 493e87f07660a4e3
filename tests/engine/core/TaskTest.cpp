/*
 * Checks coroutine tasks run by a behaviour: a task starts at once, runs to its first wait and is
 * resumed by later frames when that wait is over. The tests cover scaled and real time, the end of
 * tasks with their owner, and exceptions, which end only the task that threw and are logged as
 * errors.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace Engine;

namespace {
class Tasker : public Behaviour {
public:
    std::vector<std::string> log;
    bool flag = false;
    const char* TypeName() const override { return "Tasker"; }
    // Each entry is logged only after the wait before it has ended, so the length of the log tells
    // how far the task has come.
    Task Steps() {
        log.push_back("begin");
        co_await NextFrame{};
        log.push_back("next frame");
        co_await WaitSeconds{0.5f};
        log.push_back("half second");
        co_await WaitUntil{[this] { return flag; }};
        log.push_back("flag");
        co_await WaitRealSeconds{1.0f};
        log.push_back("real second");
    }
};
class TaskTest : public TestSupport::WorldTest {};
} // namespace

TEST_F(TaskTest, WaitsResumeBetweenFrames) {
    auto* t = SceneObject::Create("T")->AddComponent<Tasker>();
    t->StartTask(t->Steps());
    EXPECT_EQ(t->log, (std::vector<std::string>{"begin"})) << "runs to its first wait at once";
    Frame();
    EXPECT_EQ(t->log.size(), 2u);
    // 0.4 falls short of the half second; the 0.2 that follows brings the total to 0.6 and ends
    // the wait.
    RunSeconds(0.4f);
    EXPECT_EQ(t->log.size(), 2u);
    RunSeconds(0.2f);
    EXPECT_EQ(t->log.back(), "half second");
    Frames(3);
    EXPECT_EQ(t->log.size(), 3u);
    t->flag = true;
    Frame();
    EXPECT_EQ(t->log.back(), "flag");
    // Scaled time stops; real time does not.
    Time::SetTimeScale(0);
    RunSeconds(1.1f);
    EXPECT_EQ(t->log.back(), "real second");
    EXPECT_EQ(t->RunningTaskCount(), 0);
}

TEST_F(TaskTest, ScaledWaitStopsWithTimeScaleZero) {
    auto* t = SceneObject::Create("T")->AddComponent<Tasker>();
    // The owner is passed as a parameter because parameters are copied into the coroutine's frame.
    // A capture would live in the temporary lambda, which is gone by the time the task resumes
    // after its wait.
    t->StartTask([](Tasker* self) -> Task {
        co_await WaitSeconds{0.2f};
        self->log.push_back("done");
    }(t));
    Time::SetTimeScale(0);
    Frames(60);
    EXPECT_TRUE(t->log.empty());
    Time::SetTimeScale(1);
    Frames(13);
    EXPECT_EQ(t->log.size(), 1u);
}

TEST_F(TaskTest, TasksDieWithTheirOwner) {
    auto* t = SceneObject::Create("T")->AddComponent<Tasker>();
    int* counter = new int(0);
    t->StartTask([](int* c) -> Task {
        for (;;) {
            ++*c;
            co_await NextFrame{};
        }
    }(counter));
    Frames(3);
    // One count at the start and one in each of 3 frames make 4; the frame of the destroy request
    // brings it to 5.
    int before = *counter;
    World().Destroy(t->GetSceneObject());
    Frames(3);
    // It still runs in the frame of the request, then never again.
    EXPECT_EQ(*counter, before + 1);
    // Must come after the task has ended, since the task writes through this pointer each time it
    // resumes.
    delete counter;
}

TEST_F(TaskTest, ATaskThatThrowsIsEndedAndReportedWithItsOwnerAndTheOthersRunOn) {
    SceneObject* obj = SceneObject::Create("Thrower");
    auto* t = obj->AddComponent<Tasker>();
    struct Case {
        const char* name;
        bool atOnce; // throws before its first wait
        bool standard;
    };
    const Case cases[] = {
        {"AtStart", true, true}, {"AfterAWait", false, true}, {"NotAStdException", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        t->log.clear();
        t->StartTask([](Tasker* self) -> Task {
            for (;;) {
                self->log.push_back("tick");
                co_await NextFrame{};
            }
        }(t));
        t->StartTask([](Case k) -> Task {
            if (!k.atOnce)
                co_await NextFrame{};
            if (k.standard)
                throw std::out_of_range("number out of range");
            throw 42;
        }(c));
        Frames(3);
        EXPECT_EQ(t->RunningTaskCount(), 1) << "only the throwing task ended";
        // One tick at the start plus one in each of 3 frames makes 4.
        EXPECT_EQ(t->log.size(), 4u) << "the other task ran on every frame";
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "a task of Tasker on 'Thrower' threw and was ended: "))
            << (log.Lines().empty() ? "no line" : log.Lines().front().text);
        EXPECT_TRUE(
            log.Contains(LogLevel::Error, c.standard ? "number out of range" : "not a std::exception"));
        // Ends the endless ticking task, which would otherwise raise the next case's count of
        // running tasks to 2.
        t->StopAllTasks();
    }
}
