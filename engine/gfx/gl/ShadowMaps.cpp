/*
 * Draws the casters' depth as seen from the sun into up to two maps, and redraws a map only when a
 * hash of its contents changes. A frame runs BeginCasters, AddCaster for each caster, EndCasters,
 * then Draw, after which Map() names the texture to use. AddCaster sorts casters into moving and
 * still by comparing them with the last frame's tracks; EndCasters batches both lists and makes
 * this frame's tracks the last frame's. m_Fixed holds the still casters' depth, and m_All starts
 * from a copy of it when there are any.
 */
#include "engine/gfx/gl/ShadowMaps.h"

#include "engine/core/Log.h"
#include "engine/gfx/NameHash.h"
#include "engine/gfx/gl/GLRenderer.h"
#include "engine/gfx/gl/GLUtil.h"
#include "engine/gfx/gl/GpuMeshes.h"
#include "engine/gfx/gl/ProgramCache.h"
#include "engine/gfx/gl/Shaders.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace Engine {

namespace {

// A caster counts as standing still once it has kept its place for this many frames.
constexpr uint32_t STILL_FRAMES = 30;

// Continues a hash over what decides the depth picture: which mesh is drawn how many times, and
// every model matrix. Other instance data is left out, so a change there redraws nothing. The
// incoming hash carries what the picture already depends on, such as the sun's view.
uint64_t HashOf(uint64_t hash, const InstanceBatcher& batcher) {
    for (const InstanceBatch& batch : batcher.Batches()) {
        hash = HashBytes(hash, &batch.mesh, sizeof(batch.mesh));
        hash = HashBytes(hash, &batch.count, sizeof(batch.count));
    }
    for (const InstanceData& caster : batcher.Instances())
        hash = HashBytes(hash, caster.model, sizeof(caster.model));
    return hash;
}

} // namespace

// The maps are not made here but in Ensure. The instance buffers follow the program, so a failed
// build leaves none behind.
bool ShadowMaps::Create(const ProgramCache& programs) {
    m_Program = programs.Build("shadow", Shaders::SHADOW_VERTEX, Shaders::SHADOW_FRAGMENT);
    if (m_Program == 0)
        return false;
    m_MatrixUniform = glGetUniformLocation(m_Program, "u_LightViewProjection");
    glGenBuffers(1, &m_All.instanceBuffer);
    glGenBuffers(1, &m_Fixed.instanceBuffer);
    return true;
}

void ShadowMaps::Destroy() {
    DestroyMaps();
    if (m_Program != 0)
        glDeleteProgram(m_Program);
    m_Program = 0;
    for (Target* target : {&m_All, &m_Fixed}) {
        if (target->instanceBuffer != 0)
            glDeleteBuffers(1, &target->instanceBuffer);
        target->instanceBuffer = 0;
        // The capacity describes the deleted buffer and has to go with it.
        target->capacity = 0;
    }
    m_Tracks.clear();
}

// The tracks are kept, so casters that stood still go on doing so and are drawn straight into the
// new still map.
void ShadowMaps::Reset(int size, int depthBits) {
    DestroyMaps();
    m_Size = size;
    m_DepthBits = depthBits;
    m_Failed = false;
}

void ShadowMaps::DestroyMaps() {
    for (Target* target : {&m_All, &m_Fixed}) {
        if (target->texture != 0)
            glDeleteTextures(1, &target->texture);
        if (target->framebuffer != 0)
            glDeleteFramebuffers(1, &target->framebuffer);
        target->texture = target->framebuffer = 0;
        // The hash may still match after a remake, so this flag is what makes Draw fill the new,
        // empty map.
        target->valid = false;
    }
}

// One depth map, compared in hardware for filtered shadow lookups. A software GL clears new
// memory, 16 MB a map at 2048: hence made at first use.
bool ShadowMaps::Ensure(Target& target) {
    if (target.framebuffer != 0)
        return true;
    if (m_Failed)
        return false;
    const int size = m_Size;
    // Any depth above 16 bits gets the 24-bit format.
    const bool short16 = m_DepthBits <= 16;
    glGenTextures(1, &target.texture);
    glBindTexture(GL_TEXTURE_2D, target.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, short16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, size, size, 0,
                 GL_DEPTH_COMPONENT, short16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
    GLUtil::SetTextureParameters(GL_LINEAR, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup gives 1 where the compared depth is no farther than the stored one, that is, where
    // the sun reaches; linear filtering blends neighbouring results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, target.texture, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment. Without these two calls, some GL versions call such a
    // framebuffer incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!complete) {
        Log::Error("GLRenderer: the {0}x{0} shadow map framebuffer is incomplete; drawing without shadows",
                   size);
        glDeleteTextures(1, &target.texture);
        glDeleteFramebuffers(1, &target.framebuffer);
        target.texture = target.framebuffer = 0;
        // Shared by both maps: once one fails, the other is not tried either.
        m_Failed = true;
    }
    return complete;
}

Matrix4 ShadowMaps::SunView(const RenderEnvironment& environment, float& texelWorld) const {
    Vector3 direction = Math::Normalized(environment.light.direction);
    if (direction == Vector3(0.0f))
        direction = {0.0f, -1.0f, 0.0f};
    // An up vector nearly parallel to the direction would give lookAt no usable sideways axis, so
    // a steep sun takes Z as up.
    Vector3 up = std::fabs(direction.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    // The eye stays at the world's origin, so the view depends on the sun's direction alone and
    // the texel grid does not slide along with the shadow centre.
    Matrix4 view = glm::lookAtLH(Vector3(0.0f), direction, up);
    float radius = std::max(environment.shadows.radius, 0.5f);
    // The square is two radii wide: a radius of 16 at 2048 texels gives 32 / 2048 = 0.015625 world
    // units a texel.
    texelWorld = 2.0f * radius / static_cast<float>(m_Size);
    Vector3 centre = Vector3(view * Vector4(environment.shadows.center, 1.0f));
    // Rounds down to a whole texel: with texels of 0.015625, a centre at 0.05 is 3.2 texels and
    // moves to 3, at 0.046875.
    centre.x = std::floor(centre.x / texelWorld) * texelWorld;
    centre.y = std::floor(centre.y / texelWorld) * texelWorld;
    // Reaches four radii to either side of the centre, so that casters well outside the lit
    // square, towards the sun, still throw their shadows into it.
    float depth = radius * 4.0f;
    Matrix4 projection = glm::orthoLH_NO(centre.x - radius, centre.x + radius, centre.y - radius,
                                         centre.y + radius, centre.z - depth, centre.z + depth);
    return projection * view;
}

// m_Tracks stays as it is: it holds the last frame's casters, which AddCaster compares with.
void ShadowMaps::BeginCasters() {
    m_Moving.clear();
    m_Still.clear();
    m_NewTracks.clear();
}

void ShadowMaps::AddCaster(const MeshInstance& m, MeshKind drawnAs) {
    bool still = false;
    // An id of 0 cannot be followed from frame to frame, so such a caster counts as moving.
    if (m.id != 0) {
        uint64_t placement = HashBytes(HASH_BYTES_SEED, &m.model[0][0], sizeof(Matrix4));
        placement = HashBytes(placement, &m.mesh, sizeof(m.mesh));
        // The binary search relies on EndCasters having left the tracks sorted by id.
        const auto last = std::lower_bound(m_Tracks.begin(), m_Tracks.end(), m.id,
                                           [](const Track& t, uint32_t id) { return t.id < id; });
        const bool kept = last != m_Tracks.end() && last->id == m.id && last->placement == placement;
        // A caster starts at 0 in its first frame, reaches 30 in the 31st unchanged one and counts
        // as still from there. Any change of placement takes it back to 0.
        const uint32_t stillFrames = kept ? last->stillFrames + 1 : 0;
        m_NewTracks.push_back({m.id, stillFrames, placement});
        still = stillFrames >= STILL_FRAMES;
    }
    std::vector<MeshInstance>& list = still ? m_Still : m_Moving;
    list.push_back(m);
    MeshInstance& caster = list.back();
    caster.material = MeshMaterial::Lit; // one batch per mesh
    caster.mesh = drawnAs;
}

void ShadowMaps::EndCasters(int meshCount) {
    // m_All's batcher gets just the moving casters; the still ones reach that map as copied depth.
    m_All.batcher.Build(m_Moving, meshCount);
    m_Fixed.batcher.Build(m_Still, meshCount);
    // The scene hands its meshes over in the same order each frame, so this is mostly sorted already.
    const auto byId = [](const Track& a, const Track& b) { return a.id < b.id; };
    if (!std::is_sorted(m_NewTracks.begin(), m_NewTracks.end(), byId))
        std::sort(m_NewTracks.begin(), m_NewTracks.end(), byId);
    // The old tracks become the spare list, whose memory the next frame reuses once BeginCasters
    // has cleared it.
    std::swap(m_Tracks, m_NewTracks);
}

// Leaves the map's framebuffer, the viewport and the program set, so the caller has to set its own
// before drawing the scene.
void ShadowMaps::DrawCasters(Target& target, const GpuMeshes& meshes, const Matrix4& lightViewProjection,
                             bool clear, RenderStats& stats) {
    const std::vector<InstanceData>& casters = target.batcher.Instances();
    glBindBuffer(GL_ARRAY_BUFFER, target.instanceBuffer);
    GLUtil::Stream(GL_ARRAY_BUFFER, target.capacity, casters.data(), casters.size() * sizeof(InstanceData));
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, m_Size, m_Size);
    glEnable(GL_DEPTH_TEST);
    // Needed before the clear as well, since glClear leaves depth untouched while depth writes are
    // off.
    glDepthMask(GL_TRUE);
    if (clear)
        glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the sun, more so on slopes, so that a lit surface does not
    // shadow itself through rounding.
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(m_Program);
    glUniformMatrix4fv(m_MatrixUniform, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    meshes.DrawDepth(target.batcher, target.instanceBuffer, stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
    stats.shadowCasters += static_cast<int>(casters.size());
}

bool ShadowMaps::Draw(const RenderEnvironment& environment, const Matrix4& lightViewProjection,
                      const GpuMeshes& meshes, RenderStats& stats) {
    const bool anyStill = !m_Still.empty();
    // The order matters: the maps are made last, when shadows are on and there is a caster, and
    // the still map only when something stands still.
    const bool shadows = environment.shadows.enabled && environment.shadows.strength > 0.0f &&
                         !(m_Moving.empty() && !anyStill) && (!anyStill || Ensure(m_Fixed)) && Ensure(m_All);
    // Read after Ensure, which may just have made the texture.
    m_Map = m_All.texture;
    if (!shadows)
        return false;
    // The hashes form a chain of view, still casters and moving casters, so a turn of the sun
    // redraws both maps, while a moving caster leaves the still map alone.
    const uint64_t view = HashBytes(HASH_BYTES_SEED, &lightViewProjection[0][0], sizeof(Matrix4));
    const uint64_t still = anyStill ? HashOf(view, m_Fixed.batcher) : view;
    if (anyStill && (!m_Fixed.valid || still != m_Fixed.hash)) {
        DrawCasters(m_Fixed, meshes, lightViewProjection, true, stats);
        m_Fixed.hash = still;
        m_Fixed.valid = true;
        // m_All holds a copy of the old still map and has to be composed again.
        m_All.valid = false;
        stats.stillShadowMapRedrawn = true;
        stats.shadowMapRedrawn = true;
    }
    // With nothing moving, the still map is the whole picture and is used directly, which saves
    // the copy.
    if (anyStill && m_Moving.empty()) {
        m_Map = m_Fixed.texture;
        return true;
    }
    const uint64_t all = HashOf(still + (anyStill ? 1 : 0), m_All.batcher);
    // Also passes over frames in which the moving casters happen to stay put, before they count as
    // still.
    if (!m_All.valid || all != m_All.hash) {
        if (anyStill) {
            // The moving casters go over a copy of the still ones.
            const int n = m_Size;
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Fixed.framebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_All.framebuffer);
            // A depth blit needs matching formats and GL_NEAREST; Ensure makes both maps with the
            // same size and depth bits.
            glBlitFramebuffer(0, 0, n, n, 0, 0, n, n, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        }
        // Clears only when there was no copy, which a clear would wipe out.
        DrawCasters(m_All, meshes, lightViewProjection, !anyStill, stats);
        m_All.hash = all;
        m_All.valid = true;
        stats.shadowMapRedrawn = true;
    }
    return true;
}

} // namespace Engine
