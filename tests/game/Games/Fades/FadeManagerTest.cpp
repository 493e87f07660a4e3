#include "Games/Fades/FadeManager.h"
#include "engine/core/Time.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;
using Games::Fades::FadeManager;

namespace {

// Frames of 1/64 s keep every step of a fade exact in binary floating point: a whole fade
// (0.25 s) is 16 frames, each moving the progress by 1/16.
constexpr float DT = 1.0f / 64.0f;

class FadeManagerTest : public TestSupport::WorldTest {
protected:
    FadeManagerTest() {
        m_Fade = SceneObject::Create("FadeManager")->AddComponent<FadeManager>();
        Frame(DT); // first frame: the machine is built, nothing fades
    }
    ~FadeManagerTest() override { Time::SetTimeScale(1); }
    void Step(int frames = 1) { Frames(frames, DT); }

    FadeManager* m_Fade = nullptr;
};

} // namespace

TEST_F(FadeManagerTest, StartsCoveredAndUncoversLinearlyInAQuarterSecond) {
    EXPECT_FLOAT_EQ(m_Fade->Progress(), 1);
    EXPECT_FALSE(m_Fade->IsFading());

    m_Fade->StartFade(0);
    EXPECT_TRUE(m_Fade->IsFading());
    EXPECT_FLOAT_EQ(m_Fade->Progress(), 1);
    for (int k = 1; k <= 16; ++k) {
        Step();
        EXPECT_FLOAT_EQ(m_Fade->Progress(), 1.0f - static_cast<float>(k) / 16.0f) << k;
        EXPECT_TRUE(m_Fade->IsFading()) << k;
    }
    // The target was reached at 0.25 s; the fade ends one update later.
    Step();
    EXPECT_FALSE(m_Fade->IsFading());
    Step(10);
    EXPECT_FLOAT_EQ(m_Fade->Progress(), 0);
}

TEST_F(FadeManagerTest, DurationIsProportionalToTheDistance) {
    struct Case {
        float from, to;
        int frames; // until the target is reached
    };
    const Case cases[] = {{1, 0.5f, 8}, {1, 0.75f, 4}, {0, 1, 16}, {0.25f, 1, 12}, {1, 1, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        m_Fade->StartFade(c.from);
        Step(20);
        ASSERT_FLOAT_EQ(m_Fade->Progress(), c.from);
        ASSERT_FALSE(m_Fade->IsFading());

        m_Fade->StartFade(c.to);
        EXPECT_EQ(m_Fade->IsFading(), c.frames > 0);
        Step(c.frames);
        EXPECT_FLOAT_EQ(m_Fade->Progress(), c.to);
        if (c.frames > 1) {
            // One frame earlier it was not there yet.
            m_Fade->StartFade(c.from);
            Step(20);
            m_Fade->StartFade(c.to);
            Step(c.frames - 1);
            EXPECT_NE(m_Fade->Progress(), c.to);
            Step();
        }
        Step();
        EXPECT_FALSE(m_Fade->IsFading());
        EXPECT_FLOAT_EQ(m_Fade->Progress(), c.to);
    }
}

TEST_F(FadeManagerTest, AFadeStartedWhileOneRunsGoesOnFromWhereTheCoverIs) {
    m_Fade->StartFade(0);
    Step(8);
    ASSERT_FLOAT_EQ(m_Fade->Progress(), 0.5f);
    // Cover again from 0.5: half the distance, 0.125 s, starting at 0.5 rather than at either end.
    m_Fade->StartFade(1);
    EXPECT_TRUE(m_Fade->IsFading());
    Step();
    EXPECT_FLOAT_EQ(m_Fade->Progress(), 0.5625f);
    Step(7);
    EXPECT_FLOAT_EQ(m_Fade->Progress(), 1);
    EXPECT_TRUE(m_Fade->IsFading());
    Step();
    EXPECT_FALSE(m_Fade->IsFading());

    // The same from 0.4, reached after 0.15 s of an uncover: the cover lasts 0.15 s.
    m_Fade->StartFade(0);
    Frames(6, 0.025f);
    ASSERT_NEAR(m_Fade->Progress(), 0.4f, 1e-5f);
    m_Fade->StartFade(1);
    Frames(3, 0.025f);
    EXPECT_NEAR(m_Fade->Progress(), 0.7f, 1e-4f);
    Frames(2, 0.025f);
    EXPECT_NEAR(m_Fade->Progress(), 0.9f, 1e-4f);
    Frames(2, 0.025f);
    EXPECT_FLOAT_EQ(m_Fade->Progress(), 1);
}

TEST_F(FadeManagerTest, AFadeToTheCurrentProgressStopsItThere) {
    m_Fade->StartFade(0);
    Step(4);
    m_Fade->StartFade(m_Fade->Progress());
    EXPECT_FALSE(m_Fade->IsFading());
    Step(20);
    EXPECT_FLOAT_EQ(m_Fade->Progress(), 0.75f);
}

TEST_F(FadeManagerTest, FadesRunOnScaledTime) {
    m_Fade->StartFade(0);
    Step(4);
    ASSERT_FLOAT_EQ(m_Fade->Progress(), 0.75f);
    Time::SetTimeScale(0);
    Step(30);
    EXPECT_FLOAT_EQ(m_Fade->Progress(), 0.75f);
    EXPECT_TRUE(m_Fade->IsFading());
    // Double speed: 0.1875 s of fade left, 1/32 s per frame.
    Time::SetTimeScale(2);
    Step(5);
    EXPECT_FLOAT_EQ(m_Fade->Progress(), 0.125f);
    Step();
    EXPECT_FLOAT_EQ(m_Fade->Progress(), 0);
    Step();
    EXPECT_FALSE(m_Fade->IsFading());
}

TEST_F(FadeManagerTest, AFadeCanBeAskedForBeforeTheManagersFirstFrame) {
    World().Destroy(m_Fade->GetSceneObject());
    Step();
    auto* fresh = SceneObject::Create("Fresh")->AddComponent<FadeManager>();
    ASSERT_EQ(FadeManager::Instance(), fresh);
    fresh->StartFade(0);
    EXPECT_TRUE(fresh->IsFading());
    Step();
    EXPECT_FLOAT_EQ(fresh->Progress(), 1.0f - 1.0f / 16.0f);
}
