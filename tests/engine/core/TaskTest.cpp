#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {
class Tasker : public Behaviour {
public:
    std::vector<std::string> log;
    bool flag = false;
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
    int before = *counter;
    World().Destroy(t->GetSceneObject());
    Frames(3);
    // It still runs in the frame of the request, then never again.
    EXPECT_EQ(*counter, before + 1);
    delete counter;
}
