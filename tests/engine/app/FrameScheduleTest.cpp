// The engine's frame schedule: which systems a world holds and in which phases, in which order,
// they run. A change to the order of the frame is a change to this table.
#include "engine/app/FrameSchedule.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/debug/ImGuiLayer.h"
#include "engine/framestep/FrameBuilder.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

using Systems = std::vector<System*>;

class FrameScheduleTest : public ::testing::Test {
protected:
    FrameScheduleTest() {
        Time::Reset();
        FrameSchedule::Install(m_World);
        m_World.CreateScene("Test");
    }
    template <typename T> System* Held() { return m_World.FindSystem<T>(); }
    World m_World;
};

// Counts the touches it sees at the start of the frame, as a tool's recorder does.
class TouchWatcher : public System {
public:
    void BeginFrame() override { seen.push_back(Input::TouchCount()); }
    std::vector<int> seen;
};

} // namespace

TEST_F(FrameScheduleTest, IsTheEnginesOneTableOfTheFrame) {
    for (System* held : {Held<InputSystem>(), Held<PhysicsSystem>(), Held<UI::EventSystem>(),
                         Held<NavigationSystem>(), Held<CameraSystem>(), Held<AudioSystem>(),
                         Held<RenderRegistry>(), Held<FrameBuilder>(), Held<Debug::ImGuiLayer>()})
        ASSERT_NE(held, nullptr);
    EXPECT_EQ(m_World.Scheduled(FramePhase::BeginFrame), Systems{Held<InputSystem>()});
    EXPECT_EQ(m_World.Scheduled(FramePhase::FixedStep), Systems{Held<PhysicsSystem>()});
    EXPECT_EQ(m_World.Scheduled(FramePhase::AfterStart), Systems{Held<PhysicsSystem>()});
    EXPECT_EQ(m_World.Scheduled(FramePhase::Update),
              (Systems{Held<UI::EventSystem>(), Held<NavigationSystem>(), Held<AudioSystem>()}));
    EXPECT_EQ(m_World.Scheduled(FramePhase::LateUpdate),
              (Systems{Held<CameraSystem>(), Held<AudioSystem>()}));
    EXPECT_EQ(m_World.Scheduled(FramePhase::EndOfFrame), Systems{Held<InputSystem>()});
}

TEST_F(FrameScheduleTest, ASystemScheduledLaterSeesTheTouchesInputBuiltThatFrame) {
    TouchWatcher& watcher = m_World.AddSystem<TouchWatcher>();
    m_World.Schedule(FramePhase::BeginFrame, {&watcher});
    m_World.GetSystem<InputSystem>().Scripted().Tap({10, 10});
    m_World.RunFrame(1.0f / 60.0f);
    m_World.RunFrame(1.0f / 60.0f);
    m_World.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(watcher.seen, (std::vector<int>{1, 1, 0})) << "down, up, then nothing: never a frame late";
}
