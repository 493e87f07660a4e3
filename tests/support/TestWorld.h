#pragma once
// A fresh engine world with the frame schedule's systems and one empty scene, and helpers to run
// frames.
#include "engine/app/FrameSchedule.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace TestSupport {

class WorldTest : public ::testing::Test {
protected:
    WorldTest() {
        Engine::Time::Reset();
        m_World = std::make_unique<Engine::World>();
        Engine::FrameSchedule::Install(*m_World);
        m_World->CreateScene("Test");
    }
    ~WorldTest() override { m_World.reset(); }

    Engine::World& World() { return *m_World; }
    void Frame(float dt = 1.0f / 60.0f) { m_World->RunFrame(dt); }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            Frame(dt);
    }
    // Runs frames of dt until the scaled clock has advanced by `seconds`.
    void RunSeconds(float seconds, float dt = 1.0f / 60.0f) {
        int n = static_cast<int>(seconds / dt + 0.5f);
        Frames(n, dt);
    }

    std::unique_ptr<Engine::World> m_World;
};

} // namespace TestSupport
