// The render targets on a real context: a frame drawn into them reaches the window as drawn, at
// every sample count. Needs a display (xvfb-run); without one the tests skip.
#include "engine/gfx/gl/RenderTargets.h"
#include "engine/gfx/gl/ProgramCache.h"
#include "support/GLTest.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

using namespace Engine;

namespace {

class RenderTargetsTest : public TestSupport::GLSuite<RenderTargetsTest> {
protected:
    void SetUpGL() override {
        m_Programs = SourcePrograms();
        glGenVertexArrays(1, &m_Vao);
    }
    void TearDownGL() override {
        if (m_Vao != 0)
            glDeleteVertexArrays(1, &m_Vao);
    }

    // A picture whose left half is red and right half blue, in the targets' framebuffer, over a
    // green window: only the resolve shows it there.
    void DrawHalves(const RenderTargets& targets) const {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, m_Size.x, m_Size.y);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, targets.SceneFramebuffer());
        glViewport(0, 0, m_Size.x, m_Size.y);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, m_Size.x / 2, m_Size.y);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }

    ProgramCache m_Programs;
    unsigned m_Vao = 0;
};

} // namespace

TEST_F(RenderTargetsTest, TheFrameReachesTheWindowAsDrawnAtEverySampleCount) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    for (int samples : {0, 2, 4}) {
        if (samples > maxSamples)
            continue;
        SCOPED_TRACE(std::to_string(samples) + " samples");
        RenderTargets targets;
        targets.Create(m_Programs, samples);
        ASSERT_TRUE(targets.Fit(m_Size));
        EXPECT_EQ(targets.Size(), m_Size);
        EXPECT_EQ(targets.Samples(), samples);
        if (samples > 0) {
            EXPECT_NE(targets.SceneFramebuffer(), 0u) << "a multisampled frame is drawn apart";
        }
        DrawHalves(targets);
        targets.Resolve(m_Vao);
        const int row = m_Size.y / 2;
        for (unsigned framebuffer : {0u, targets.DrawnFramebuffer()}) {
            const PixelImage shown = TestSupport::ReadFramebuffer(framebuffer, m_Size);
            const TestSupport::Pixel left = TestSupport::At(shown, 2, row);
            const TestSupport::Pixel nearMiddle = TestSupport::At(shown, m_Size.x / 2 - 1, row);
            const TestSupport::Pixel right = TestSupport::At(shown, m_Size.x - 3, row);
            EXPECT_GT(left.r, 0.99f);
            EXPECT_LT(left.b, 0.01f);
            EXPECT_GT(nearMiddle.r, 0.99f);
            EXPECT_GT(right.b, 0.99f);
            EXPECT_LT(right.r, 0.01f);
        }
        // Another sample count remakes the targets at the next frame.
        targets.SetSamples(samples == 0 ? 2 : 0);
        EXPECT_EQ(targets.Size(), Vector2Int(0, 0));
        targets.Destroy();
    }
}
