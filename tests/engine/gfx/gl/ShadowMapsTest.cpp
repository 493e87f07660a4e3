// The sun's depth maps on a real context: what is drawn when, and that the still casters' map
// with the moving ones over it holds the depths of drawing every caster at once. Needs a display
// (xvfb-run); without one the tests skip.
#include "engine/gfx/gl/ShadowMaps.h"
#include "engine/gfx/gl/GLRenderer.h"
#include "engine/gfx/gl/GpuMeshes.h"
#include "engine/gfx/gl/ProgramCache.h"
#include "support/GLTest.h"

#include <epoxy/gl.h>
#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <vector>

using namespace Engine;

namespace {

constexpr int MAP_SIZE = 256;

class ShadowMapsTest : public TestSupport::GLSuite<ShadowMapsTest> {
protected:
    void SetUpGL() override {
        m_Programs = SourcePrograms();
        m_Meshes.CreateBuiltIn();
        m_Environment.shadows.radius = 4.0f;
        for (ShadowMaps* maps : {&m_Maps, &m_Reference}) {
            ASSERT_TRUE(maps->Create(m_Programs));
            maps->Reset(MAP_SIZE, 24);
        }
    }
    void TearDownGL() override {
        m_Maps.Destroy();
        m_Reference.Destroy();
        m_Meshes.Destroy();
    }

    static MeshInstance Box(uint32_t id, Vector3 position) {
        MeshInstance box;
        box.id = id;
        box.mesh = MeshKind::Cube;
        box.model = glm::translate(Matrix4(1.0f), position);
        return box;
    }

    // One frame of these casters: whether it casts a shadow; what was drawn is in m_Stats.
    bool Frame(ShadowMaps& maps, const std::vector<MeshInstance>& casters) {
        float texel = 0.0f;
        const Matrix4 sun = maps.SunView(m_Environment, texel);
        maps.BeginCasters();
        for (const MeshInstance& caster : casters)
            maps.AddCaster(caster, caster.mesh);
        maps.EndCasters(m_Meshes.CountWithStandIns());
        m_Stats = {};
        return maps.Draw(m_Environment, sun, m_Meshes, m_Stats);
    }

    // The depths the map holds, read through a framebuffer of the test's own.
    static std::vector<float> Depths(unsigned texture) {
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        std::vector<float> depths(static_cast<size_t>(MAP_SIZE) * MAP_SIZE, -1.0f);
        glReadPixels(0, 0, MAP_SIZE, MAP_SIZE, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        return depths;
    }

    ProgramCache m_Programs;
    GpuMeshes m_Meshes;
    ShadowMaps m_Maps, m_Reference;
    RenderEnvironment m_Environment;
    RenderStats m_Stats;
};

} // namespace

TEST_F(ShadowMapsTest, NoShadowIsDrawnWithoutCastersOrWhenTurnedOff) {
    const std::vector<MeshInstance> one = {Box(1, {0, 0.5f, 0})};
    const struct {
        const char* what;
        bool enabled;
        float strength;
        std::vector<MeshInstance> casters;
        bool drawn;
    } cases[] = {
        {"a caster", true, 0.6f, one, true},
        {"no caster", true, 0.6f, {}, false},
        {"shadows off", false, 0.6f, one, false},
        {"no strength", true, 0.0f, one, false},
    };
    for (const auto& c : cases) {
        m_Environment.shadows.enabled = c.enabled;
        m_Environment.shadows.strength = c.strength;
        m_Maps.Reset(MAP_SIZE, 24);
        EXPECT_EQ(Frame(m_Maps, c.casters), c.drawn) << c.what;
        EXPECT_EQ(m_Stats.shadowMapRedrawn, c.drawn) << c.what;
        EXPECT_EQ(m_Stats.shadowCasters, c.drawn ? 1 : 0) << c.what;
    }
}

// Casters that keep their place for 30 frames go into the still map, drawn once; one that starts
// to move is drawn alone over a copy of it, and the map is the same as drawing every caster.
TEST_F(ShadowMapsTest, StillCastersAreDrawnOnceAndMovingOnesOverACopyOfThem) {
    std::vector<MeshInstance> casters = {Box(1, {-1, 0.5f, 0}), Box(2, {1, 0.5f, 0}),
                                         Box(3, {0, 0.5f, 1.5f})};
    ASSERT_TRUE(Frame(m_Maps, casters));
    EXPECT_EQ(m_Stats.shadowCasters, 3);
    EXPECT_FALSE(m_Stats.stillShadowMapRedrawn);
    for (int frame = 1; frame < 30; ++frame) {
        ASSERT_TRUE(Frame(m_Maps, casters));
        EXPECT_FALSE(m_Stats.shadowMapRedrawn) << "frame " << frame << ": nothing moved";
    }
    ASSERT_TRUE(Frame(m_Maps, casters));
    EXPECT_EQ(m_Maps.StillCount(), 3);
    EXPECT_TRUE(m_Stats.stillShadowMapRedrawn);
    EXPECT_EQ(m_Stats.shadowCasters, 3);
    ASSERT_TRUE(Frame(m_Maps, casters));
    EXPECT_FALSE(m_Stats.shadowMapRedrawn);

    // The second box moves: the still map is drawn again without it, then it alone each frame.
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        casters[1].model =
            glm::translate(Matrix4(1.0f), Vector3(1.0f, 0.5f, -0.2f * static_cast<float>(step)));
        ASSERT_TRUE(Frame(m_Maps, casters));
        EXPECT_EQ(m_Maps.StillCount(), 2);
        EXPECT_EQ(m_Maps.MovingCount(), 1);
        EXPECT_TRUE(m_Stats.shadowMapRedrawn);
        EXPECT_EQ(m_Stats.stillShadowMapRedrawn, step == 1);
        EXPECT_EQ(m_Stats.shadowCasters, step == 1 ? 3 : 1);

        std::vector<MeshInstance> unknown = casters; // no ids: every caster drawn, none still
        for (MeshInstance& caster : unknown)
            caster.id = 0;
        m_Reference.Reset(MAP_SIZE, 24);
        ASSERT_TRUE(Frame(m_Reference, unknown));
        const std::vector<float> expected = Depths(m_Reference.Map()), got = Depths(m_Maps.Map());
        int differ = 0, covered = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            differ += got[i] != expected[i] ? 1 : 0;
            covered += expected[i] < 1.0f ? 1 : 0;
        }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(covered, 100) << "the boxes are in the map";
    }
}
