// The GL renderer: starts the parts a frame is drawn with and runs its passes.
//
// Index
// - Helpers: colours to linear light, culling planes
// - Tiers: RendererSettings::ForTier, DetectTier, SetTier
// - Start and stop: Initialize, Shutdown, the mesh program, the shadow maps' reset
// - The frame: Render, a list of passes
// - Passes: PrepareInstances (culling and batching), UploadInstances, BeginPasses,
//   DrawOpaqueMeshes, DrawBackground, DrawTransparentMeshes, DrawOverlayAndParticles (with
//   DrawParticles); the shadow maps and the resolve are passes of their parts
// - Read back: ReadPixels, ScreenshotWindow, Screenshot, Finish
//
// The parts live in files of their own: ProgramCache (building and keeping programs), GpuMeshes
// (meshes and their instanced draws), ShadowMaps (the sun's maps, with the still casters' map),
// TextureCache (sprite pages and glyph atlases), OverlayPass (world and screen quads) and
// RenderTargets (where the frame is drawn, and the resolve into the window).
#include "engine/gfx/gl/GLRenderer.h"

#include "engine/core/Log.h"
#include "engine/gfx/PixelImage.h"
#include "engine/gfx/SpriteAtlas.h"
#include "engine/gfx/gl/GLUtil.h"
#include "engine/gfx/gl/Shaders.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

namespace Engine {

using GLUtil::Offset;

namespace {

// ---- Helpers ----

uint8_t ToByte(float v) {
    // Clamping first keeps the rounded value inside 0..255, so the cast cannot wrap. Halves round
    // up: 0.5 becomes 127.5 and then 128.
    return static_cast<uint8_t>(std::lround(Math::Clamp01(v) * 255.0f));
}

// Approximates the sRGB curve with a plain power of 2.2 and drops alpha. The scale multiplies
// after the power, so an intensity acts on linear light: 0.5 gives about 0.218, and with a scale
// of 2 about 0.435.
Vector3 Linear(const Color& c, float scale = 1.0f) {
    return Vector3(std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)) * scale;
}

// The six planes of a view-projection matrix's clip volume (OpenGL depth, -1..1), pointing in.
void ClipPlanes(const Matrix4& m, Vector4 planes[6]) {
    // glm indexes a matrix as [column][row], so each row is gathered across the four columns. A
    // point is inside the clip volume when -w <= x <= w, and likewise for y and z; row3 + row0
    // dotted with the point is w + x, which is negative beyond the left side.
    const Vector4 row0(m[0][0], m[1][0], m[2][0], m[3][0]), row1(m[0][1], m[1][1], m[2][1], m[3][1]),
        row2(m[0][2], m[1][2], m[2][2], m[3][2]), row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = row3 + row0;
    planes[1] = row3 - row0;
    planes[2] = row3 + row1;
    planes[3] = row3 - row1;
    planes[4] = row3 + row2;
    planes[5] = row3 - row2;
    // Dividing by the normal's length turns the plane equation into a distance in world units,
    // which SphereInside needs to compare with a radius. The small floor avoids a division by zero
    // for a degenerate matrix.
    for (int i = 0; i < 6; ++i)
        planes[i] /= std::max(glm::length(Vector3(planes[i])), 1e-12f);
}

bool SphereInside(const Vector4 planes[6], const Vector3& centre, float radius) {
    for (int i = 0; i < 6; ++i)
        if (glm::dot(Vector3(planes[i]), centre) + planes[i].w < -radius)
            return false;
    return true;
}

} // namespace

// ---- Tiers ----

RendererSettings RendererSettings::ForTier(QualityTier tier) {
    // Starts from the struct's default values, and each tier overrides only what differs. A
    // changed default therefore reaches High, and also the fields that Medium leaves alone, such
    // as shadowTaps and shadowDepthBits.
    RendererSettings s;
    s.tier = tier;
    switch (tier) {
    case QualityTier::Low:
        s.msaaSamples = 0;
        s.shadowMapSize = 1024;
        s.shadowTaps = 1;
        s.shadowDepthBits = 16;
        s.detailPixels = 3.0f;
        s.effects = false;
        break;
    case QualityTier::Medium:
        s.msaaSamples = 2;
        s.shadowMapSize = 2048;
        s.detailPixels = 1.5f;
        s.effects = true;
        break;
    case QualityTier::High:
        break;
    }
    return s;
}

QualityTier GLRenderer::DetectTier() {
    // Needs a current GL context. glGetString returns null on an error, so the pointer is checked
    // before it is used as text.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return TierForRenderer(name != nullptr ? name : "");
}

bool GLRenderer::SetTier(QualityTier tier) {
    if (!m_Ready)
        return false;
    // Only the tier is compared, so settings that were adjusted by hand under the same tier stay
    // as they are.
    if (tier == m_Settings.tier)
        return true;
    // Kept whole, so that a failed switch can go back to it.
    const RendererSettings old = m_Settings;
    m_Settings = RendererSettings::ForTier(tier);
    // ForTier knows nothing of the cache folder, so it is carried over. Other values the caller
    // had customised are replaced by the tier's own.
    m_Settings.programCacheFolder = old.programCacheFolder;
    // The settings must already be the new ones here, since BuildMeshProgram reads the shadow taps
    // and effects from them.
    if (!BuildMeshProgram()) {
        Log::Error("GLRenderer: cannot switch to the {} tier; staying at {}", QualityTierName(tier),
                   QualityTierName(old.tier));
        m_Settings = old;
        BuildMeshProgram();
        return false;
    }
    // The shadow map's size and depth bits come from the tier, so the maps are set up again once
    // the new program is known to work.
    ResetShadowMaps();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The driver's limit caps the request: 4 samples wanted with a limit of 2 gives 2.
    m_Targets.SetSamples(std::clamp(m_Settings.msaaSamples, 0, static_cast<int>(maxSamples)));
    Log::Info("GLRenderer: {} tier ({}x MSAA, {} shadow map)", QualityTierName(tier), m_Targets.Samples(),
              m_Settings.shadowMapSize);
    return true;
}

// ---- Start and stop ----

GLRenderer::~GLRenderer() {
    // Deletes GL objects if Initialize got far enough to make them, so the context must still be
    // current at that point.
    Shutdown();
}

bool GLRenderer::Initialize(const RendererSettings& settings) {
    // Allows a second Initialize: whatever an earlier start made is released before the settings
    // are replaced.
    Shutdown();
    m_Settings = settings;
    m_ES = !epoxy_is_desktop_gl();
    int version = epoxy_gl_version();
    // epoxy reports a version as ten times the major number plus the minor, so 33 is 3.3 and 30 is
    // 3.0.
    if (version < (m_ES ? 30 : 33)) {
        Log::Error("GLRenderer: needs OpenGL 3.3 or OpenGL ES 3.0, the context offers {} {}.{}",
                   m_ES ? "OpenGL ES" : "OpenGL", version / 10, version % 10);
        return false;
    }
    // Set before the first GL object is made, so that Shutdown cleans up after a start that fails
    // half way. m_Ready follows only at the end and is what the drawing methods check.
    m_Created = true;
    GLint binaryFormats = 0;
    // Asking for this value where program binaries are not supported would raise a GL error, so
    // the count then stays 0. A driver may also support the call and still offer no formats, which
    // is why the count decides and not the version.
    if (m_ES || version >= 41 || epoxy_has_gl_extension("GL_ARB_get_program_binary"))
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &binaryFormats);
    m_Programs.Configure(m_ES, binaryFormats > 0, m_Settings.programCacheFolder);
    const bool textureStorage = m_ES || version >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
    const bool meshOk = BuildMeshProgram();
    const bool shadowOk = m_Shadows.Create(m_Programs);
    m_BackgroundProgram =
        m_Programs.Build("background", Shaders::BACKGROUND_VERTEX, Shaders::BACKGROUND_FRAGMENT);
    const bool overlayOk = m_Overlay.Create(m_Programs);
    m_ParticleProgram = m_Programs.Build("particle", Shaders::PARTICLE_VERTEX, Shaders::PARTICLE_FRAGMENT);
    // Everything is built before the results are checked, and one failure gives up the whole
    // start; Shutdown then deletes the programs that did build.
    if (!meshOk || !shadowOk || m_BackgroundProgram == 0 || !overlayOk || m_ParticleProgram == 0) {
        Shutdown();
        return false;
    }

    const auto uniform = [](GLuint program, const char* name) { return glGetUniformLocation(program, name); };
    m_BackgroundTop = uniform(m_BackgroundProgram, "u_Top");
    m_BackgroundBottom = uniform(m_BackgroundProgram, "u_Bottom");
    m_ParticleViewProjection = uniform(m_ParticleProgram, "u_ViewProjection");
    m_ParticleRight = uniform(m_ParticleProgram, "u_CameraRight");
    m_ParticleUp = uniform(m_ParticleProgram, "u_CameraUp");
    // glUniform1i acts on the program in use. The sampler's unit is stored in the program, so
    // setting it once is enough; unit 0 matches the GL_TEXTURE0 that DrawParticles selects.
    glUseProgram(m_ParticleProgram);
    glUniform1i(uniform(m_ParticleProgram, "u_Sprite"), 0);
    glUseProgram(0);

    glGenBuffers(1, &m_InstanceBuffer);
    m_Meshes.CreateBuiltIn();

    // Particles: one corner strip, instanced.
    glGenVertexArrays(1, &m_ParticleVao);
    glGenBuffers(1, &m_CornerBuffer);
    glGenBuffers(1, &m_ParticleBuffer);
    glBindVertexArray(m_ParticleVao);
    // The corners of a unit square around the origin in triangle strip order: lower left, lower
    // right, upper left, upper right. Any other order would fold the two triangles over each
    // other.
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, m_CornerBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Attributes 1 to 4 advance once per particle instead of once per corner. Their pointers are
    // left to DrawParticles, because they change with each run of particles it draws.
    for (GLuint a = 1; a <= 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);

    // A core profile refuses to draw without a vertex array bound, even when the shader reads no
    // attributes. This one serves the background and the resolve.
    glGenVertexArrays(1, &m_EmptyVao);
    m_Textures.Create(textureStorage);
    ResetShadowMaps();

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    m_Targets.Create(m_Programs, std::clamp(m_Settings.msaaSamples, 0, static_cast<int>(maxSamples)));
    m_Ready = true;
    GLenum error = glGetError();
    // An error here is reported but does not stop the start. The programs have been checked above,
    // and glGetError would otherwise hand the error to some later, unrelated check.
    if (error != GL_NO_ERROR)
        Log::Warning("GLRenderer: GL error 0x{:04X} while starting", static_cast<unsigned>(error));
    Log::Info("GLRenderer: {} on {} ({} tier: {}x MSAA, {} shadow map)",
              reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), QualityTierName(m_Settings.tier),
              m_Targets.Samples(), m_Settings.shadowMapSize);
    return true;
}

void GLRenderer::Shutdown() {
    // Tests m_Created and not m_Ready, so a partly finished start is cleaned up too. Before any
    // start, or on a second call, it makes no GL calls.
    if (!m_Created)
        return;
    m_Targets.Destroy();
    m_Shadows.Destroy();
    m_Meshes.Destroy();
    m_Textures.Destroy();
    m_Overlay.Destroy();
    const GLuint programs[] = {m_MeshProgram, m_BackgroundProgram, m_ParticleProgram};
    for (GLuint program : programs)
        if (program != 0)
            glDeleteProgram(program);
    m_MeshProgram = m_BackgroundProgram = m_ParticleProgram = 0;
    const GLuint buffers[] = {m_InstanceBuffer, m_CornerBuffer, m_ParticleBuffer};
    for (GLuint buffer : buffers)
        if (buffer != 0)
            glDeleteBuffers(1, &buffer);
    m_InstanceBuffer = m_CornerBuffer = m_ParticleBuffer = 0;
    // The capacities describe the buffers just deleted; left as they were, they would claim
    // storage that the next Initialize's new buffers do not have.
    m_InstanceCapacity = m_ParticleCapacity = 0;
    const GLuint arrays[] = {m_ParticleVao, m_EmptyVao};
    for (GLuint vao : arrays)
        if (vao != 0)
            glDeleteVertexArrays(1, &vao);
    m_ParticleVao = m_EmptyVao = 0;
    m_Created = false;
    m_Ready = false;
}

bool GLRenderer::BuildMeshProgram() {
    // The shader gets either 1 or 4 taps: a setting of 3 becomes 1, and 16 becomes 4.
    const int taps = m_Settings.shadowTaps >= 4 ? 4 : 1;
    const std::string defines = "#define SHADOW_TAPS " + std::to_string(taps) + "\n#define EFFECTS " +
                                (m_Settings.effects ? "1" : "0") + "\n";
    const GLuint program = m_Programs.Build("mesh", Shaders::MESH_VERTEX, Shaders::MESH_FRAGMENT, defines);
    // Leaves the former program and its uniform locations untouched, so a failed tier switch can
    // go on drawing with them.
    if (program == 0)
        return false;
    if (m_MeshProgram != 0)
        glDeleteProgram(m_MeshProgram);
    m_MeshProgram = program;
    // Locations belong to one linked program, so all of them are looked up again after each build.
    // A uniform the compiler removed gives -1, and GL silently ignores values set at -1, so
    // setting it needs no check.
    const auto uniform = [&](const char* name) { return glGetUniformLocation(program, name); };
    MeshUniforms& u = m_MeshUniforms;
    u.viewProjection = uniform("u_ViewProjection");
    u.lightViewProjection = uniform("u_LightViewProjection");
    u.normalOffset = uniform("u_NormalOffset");
    u.unlit = uniform("u_Unlit");
    u.lightDirection = uniform("u_LightDirection");
    u.lightColor = uniform("u_LightColor");
    u.ambientSky = uniform("u_AmbientSky");
    u.ambientGround = uniform("u_AmbientGround");
    u.cameraPosition = uniform("u_CameraPosition");
    u.shadowsOn = uniform("u_ShadowsOn");
    u.shadowMap = uniform("u_ShadowMap");
    u.shadowTexel = uniform("u_ShadowTexel");
    u.shadowDepthTexel = uniform("u_ShadowDepthTexel");
    u.shadowSoftness = uniform("u_ShadowSoftness");
    u.shadowStrength = uniform("u_ShadowStrength");
    u.fogColor = uniform("u_FogColor");
    u.fog = uniform("u_Fog");
    glUseProgram(program);
    // Unit 2 must match the GL_TEXTURE2 under which DrawOpaqueMeshes binds the shadow map.
    glUniform1i(u.shadowMap, 2);
    glUseProgram(0);
    return true;
}

void GLRenderer::ResetShadowMaps() {
    // The clamped size is written back because SetMeshUniforms derives the texel size from it;
    // both must describe the same map. A request of 100 becomes 256.
    m_Settings.shadowMapSize = std::clamp(m_Settings.shadowMapSize, 256, 8192);
    m_Shadows.Reset(m_Settings.shadowMapSize, m_Settings.shadowDepthBits);
}

// ---- The frame ----

void GLRenderer::Render(const RenderFrame& frame, Vector2Int size) {
    // Cleared before the early return, so a skipped frame reports zeros and not the previous
    // frame's numbers.
    m_Stats = {};
    if (!m_Ready || size.x <= 0 || size.y <= 0 || !m_Targets.Fit(size))
        return;
    // Brings the sprite pages up to date before the overlay and particle passes look them up.
    m_Textures.Sync(frame.sprites);
    const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    const Matrix4 viewProjection = frame.camera.ViewProjection(aspect);
    // Filled in by SunView: the world size of one shadow map texel, needed later for the normal
    // offset.
    float texelWorld = 0.0f;
    const Matrix4 lightViewProjection = m_Shadows.SunView(frame.environment, texelWorld);

    PrepareInstances(frame, viewProjection, lightViewProjection, size);
    UploadInstances(frame);
    // Comes before the shadow pass, so that pass starts from the same known state as the scene's.
    BeginPasses();
    const bool shadows = m_Shadows.Draw(frame.environment, lightViewProjection, m_Meshes, m_Stats);
    DrawOpaqueMeshes(frame, viewProjection, lightViewProjection, texelWorld, shadows, size);
    // The sky lies at the far plane, drawn after the opaque meshes so only the pixels they leave
    // open are shaded (in a town view, none).
    DrawBackground(frame.environment);
    DrawTransparentMeshes();
    DrawOverlayAndParticles(frame, viewProjection, size);
    m_Targets.Resolve(m_EmptyVao);
}

// ---- Passes ----

void GLRenderer::PrepareInstances(const RenderFrame& frame, const Matrix4& viewProjection,
                                  const Matrix4& lightViewProjection, Vector2Int size) {
    Vector4 view[6], light[6];
    ClipPlanes(viewProjection, view);
    ClipPlanes(lightViewProjection, light);
    const RenderCamera& camera = frame.camera;
    const Vector3 eye = camera.position, forward = camera.Forward();
    // Pixels per world unit at one unit's distance (perspective) or anywhere (orthographic).
    const float halfHeight = static_cast<float>(size.y) * 0.5f;
    // For a height of 1080, a 60 degree field of view gives 540 / tan(30°), about 935 pixels, and
    // an orthographic size of 5 gives 540 / 5 = 108. The floor on the orthographic size prevents a
    // division by zero.
    const float focal = camera.orthographic
                            ? halfHeight / std::max(camera.orthographicSize, 1e-4f)
                            : halfHeight / std::tan(camera.fieldOfView * Math::Deg2Rad * 0.5f);
    const float detailPixels = m_Settings.detailPixels;
    const int meshCount = MeshCount();
    const bool shadowsWanted = frame.environment.shadows.enabled && frame.environment.shadows.strength > 0.0f;
    // These lists are members so that clearing them keeps their memory from frame to frame.
    m_Seen.clear();
    m_Shadows.BeginCasters();
    m_SeenOrder.clear();
    m_Dropped = 0;
    for (const MeshInstance& m : frame.meshes) {
        const int kind = static_cast<int>(m.mesh);
        // Must come before m_Meshes.At, which is indexed with this number.
        if (kind >= meshCount || static_cast<int>(m.material) > static_cast<int>(MeshMaterial::Transparent)) {
            ++m_Dropped;
            continue;
        }
        const GpuMeshes::Mesh& mesh = m_Meshes.At(kind);
        const Vector3 centre(m.model[3]);
        // The longest axis decides the radius, so the sphere still holds a mesh that is stretched
        // unevenly. Scales of 1, 2 and 3 give a squared maximum of 9; with a mesh radius of 0.5
        // the sphere's is 1.5. Comparing squares leaves one root to take.
        const float scale2 = std::max({glm::dot(Vector3(m.model[0]), Vector3(m.model[0])),
                                       glm::dot(Vector3(m.model[1]), Vector3(m.model[1])),
                                       glm::dot(Vector3(m.model[2]), Vector3(m.model[2]))});
        const float radius = mesh.radius * std::sqrt(scale2);
        if (m.castShadows && shadowsWanted && SphereInside(light, centre, radius))
            m_Shadows.AddCaster(m, detailPixels > 0.0f && mesh.plainer >= 0
                                       ? static_cast<MeshKind>(meshCount + mesh.plainer)
                                       : m.mesh);
        if (!SphereInside(view, centre, radius))
            continue;
        // Distance along the view direction, not in a straight line, which is what perspective
        // divides by.
        const float depth = glm::dot(centre - eye, forward);
        // Blended meshes go far to near instead, so nearer glass covers farther.
        m_SeenOrder.emplace_back(m.material == MeshMaterial::Transparent ? -depth : depth,
                                 static_cast<uint32_t>(m_Seen.size()));
        // The index stored just above is this copy's place in m_Seen, so the two lines must stay
        // in this order.
        m_Seen.push_back(m);
        MeshInstance& seen = m_Seen.back();
        if (detailPixels > 0.0f && mesh.plainer >= 0) {
            // The smallest scale shows the detail smallest; how wide it is on screen decides.
            const float smallest = std::sqrt(std::min({glm::dot(Vector3(m.model[0]), Vector3(m.model[0])),
                                                       glm::dot(Vector3(m.model[1]), Vector3(m.model[1])),
                                                       glm::dot(Vector3(m.model[2]), Vector3(m.model[2]))}));
            const float pixels = mesh.detail * smallest * focal /
                                 (camera.orthographic ? 1.0f : std::max(depth - radius, camera.nearClip));
            if (pixels < detailPixels)
                seen.mesh = static_cast<MeshKind>(meshCount + mesh.plainer);
        }
    }
    // Near to far, so the depth test turns away hidden pixels before they are shaded; the batcher
    // keeps this order within each batch.
    std::sort(m_SeenOrder.begin(), m_SeenOrder.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Only small pairs were sorted; the larger instances are copied once, in final order. Opaque
    // meshes at 5 and 10 and glass at 4 and 8 have keys 5, 10, -4 and -8, so the glass comes out
    // as 8 before 4.
    m_SeenSorted.clear();
    for (const auto& [depth, index] : m_SeenOrder)
        m_SeenSorted.push_back(m_Seen[index]);
    const int allMeshes = m_Meshes.CountWithStandIns();
    m_Batcher.Build(m_SeenSorted, allMeshes);
    m_Shadows.EndCasters(allMeshes);
}

void GLRenderer::UploadInstances(const RenderFrame& frame) {
    // The flag keeps a scene with a bad instance from logging the same warning every frame.
    if (m_Dropped > 0 && !m_WarnedDropped) {
        Log::Warning("GLRenderer: {} mesh instances name a mesh or material that does not exist; not drawn",
                     m_Dropped);
        m_WarnedDropped = true;
    }
    const std::vector<InstanceData>& instances = m_Batcher.Instances();
    glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
    GLUtil::Stream(GL_ARRAY_BUFFER, m_InstanceCapacity, instances.data(),
                   instances.size() * sizeof(InstanceData));
    m_Stats.instances = static_cast<int>(instances.size());
    // Derived, not counted: of 100 meshes with 2 dropped and 60 uploaded, 38 were culled.
    m_Stats.culled = static_cast<int>(frame.meshes.size()) - m_Dropped - m_Stats.instances;
}

// The state the passes start from.
void GLRenderer::BeginPasses() {
    // GL state outlives a frame, so whatever drew last may have left these on. A leftover scissor
    // would also limit the clears.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW); // meshes wind so, seen from outside through a left-handed camera
    // Equal depth has to pass: the sky at the far plane has the same depth as a cleared buffer,
    // and GL_LESS would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
}

void GLRenderer::DrawOpaqueMeshes(const RenderFrame& frame, const Matrix4& viewProjection,
                                  const Matrix4& lightViewProjection, float texelWorld, bool shadows,
                                  Vector2Int size) {
    const RenderEnvironment& env = frame.environment;
    glBindFramebuffer(GL_FRAMEBUFFER, m_Targets.SceneFramebuffer());
    glViewport(0, 0, size.x, size.y);
    // glClear obeys the depth mask, so with writes off the old depths would survive the clear
    // below.
    glDepthMask(GL_TRUE);
    glClearColor(env.skyBottom.r, env.skyBottom.g, env.skyBottom.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glEnable(GL_DEPTH_TEST);
    glUseProgram(m_MeshProgram);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, m_Shadows.Map());
    // The offset is one and a half shadow texels in world units: a texel of 0.05 gives 0.075.
    SetMeshUniforms(frame, viewProjection, lightViewProjection, texelWorld * 1.5f, shadows);
    m_Meshes.DrawLit(m_Batcher, m_InstanceBuffer, m_Stats, m_MeshUniforms.unlit, false);
}

void GLRenderer::SetMeshUniforms(const RenderFrame& frame, const Matrix4& viewProjection,
                                 const Matrix4& lightViewProjection, float normalOffset, bool shadows) {
    const RenderEnvironment& env = frame.environment;
    const MeshUniforms& u = m_MeshUniforms;
    Vector3 direction = Math::Normalized(env.light.direction);
    // A direction without length has nothing to normalise to, so the light then shines straight
    // down.
    if (direction == Vector3(0.0f))
        direction = {0.0f, -1.0f, 0.0f};
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(u.lightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    glUniform1f(u.normalOffset, normalOffset);
    glUniform3fv(u.lightDirection, 1, glm::value_ptr(direction));
    Vector3 light = Linear(env.light.color, env.light.intensity);
    glUniform3fv(u.lightColor, 1, glm::value_ptr(light));
    Vector3 sky = Linear(env.ambientSky, env.ambientIntensity),
            ground = Linear(env.ambientGround, env.ambientIntensity);
    glUniform3fv(u.ambientSky, 1, glm::value_ptr(sky));
    glUniform3fv(u.ambientGround, 1, glm::value_ptr(ground));
    glUniform3fv(u.cameraPosition, 1, glm::value_ptr(frame.camera.position));
    glUniform1i(u.shadowsOn, shadows ? 1 : 0);
    float texel = 1.0f / static_cast<float>(m_Settings.shadowMapSize);
    glUniform2f(u.shadowTexel, texel, texel);
    // The shadow map's depth spans 8 shadow radii (ShadowMatrix).
    const float radius = std::max(env.shadows.radius, 0.5f);
    // A texel's width as a fraction of the map's depth. The map is two radii wide and eight deep,
    // so the radius cancels out and a quarter of texel remains: for 2048 texels, 1/8192.
    glUniform1f(u.shadowDepthTexel, 2.0f * radius * texel / (8.0f * radius));
    glUniform1f(u.shadowSoftness, std::max(env.shadows.softness, 0.0f));
    glUniform1f(u.shadowStrength, Math::Clamp01(env.shadows.strength));
    Vector3 fog = Linear(env.fogColor);
    glUniform3fv(u.fogColor, 1, glm::value_ptr(fog));
    glUniform2f(u.fog, env.fogStart, env.fogEnd);
}

void GLRenderer::DrawBackground(const RenderEnvironment& environment) {
    // The sky is tested against the meshes' depth but leaves no depth of its own. The depth test
    // is still on from the opaque pass, which therefore has to run first.
    glDepthMask(GL_FALSE);
    glUseProgram(m_BackgroundProgram);
    glUniform3f(m_BackgroundTop, environment.skyTop.r, environment.skyTop.g, environment.skyTop.b);
    glUniform3f(m_BackgroundBottom, environment.skyBottom.r, environment.skyBottom.g,
                environment.skyBottom.b);
    glBindVertexArray(m_EmptyVao);
    // One triangle with no attributes enabled; the vertex shader has to make the positions itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_Stats.drawCalls;
}

void GLRenderer::DrawTransparentMeshes() {
    // The uniforms set in DrawOpaqueMeshes are still stored in the program, and the shadow map is
    // still on unit 2, so neither is set again.
    glUseProgram(m_MeshProgram);
    glEnable(GL_BLEND);
    // Expects colours already multiplied by their alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Glass is hidden by nearer opaque meshes, but must not write depth, or it could hide other
    // blended things drawn after it.
    glDepthMask(GL_FALSE);
    m_Meshes.DrawLit(m_Batcher, m_InstanceBuffer, m_Stats, m_MeshUniforms.unlit, true);
}

// World quads and particles are depth tested against the meshes and blended; the screen's quads
// go over everything.
void GLRenderer::DrawOverlayAndParticles(const RenderFrame& frame, const Matrix4& viewProjection,
                                         Vector2Int size) {
    const int quads = m_Overlay.Prepare(frame, Vector2(size));
    m_Stats.overlayQuads = quads;
    if (quads > 0)
        m_Overlay.DrawWorld(viewProjection, m_Textures, m_Stats);
    // DrawParticles sets no blend or depth state itself and relies on what the passes before it
    // left.
    DrawParticles(frame, viewProjection);
    glDisable(GL_DEPTH_TEST);
    if (quads > 0)
        m_Overlay.DrawScreen(size, m_Textures, m_Stats);
    // Later drawing, starting with the resolve, should not inherit blending or disabled depth
    // writes.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GLRenderer::DrawParticles(const RenderFrame& frame, const Matrix4& viewProjection) {
    const std::vector<Particle>& particles = frame.particles;
    if (particles.empty())
        return;
    const Vector3 eye = frame.camera.position, forward = frame.camera.Forward();
    m_ParticleOrder.clear();
    for (size_t i = 0; i < particles.size(); ++i)
        m_ParticleOrder.emplace_back(glm::dot(particles[i].position - eye, forward),
                                     static_cast<uint32_t>(i));
    // Far to near, since blended particles must be laid over those behind them.
    std::sort(m_ParticleOrder.begin(), m_ParticleOrder.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    m_ParticleData.resize(particles.size());
    m_ParticlePages.resize(particles.size());
    for (size_t i = 0; i < m_ParticleOrder.size(); ++i) {
        const Particle& p = particles[m_ParticleOrder[i].second];
        ParticleData& d = m_ParticleData[i];
        d.placement[0] = p.position.x;
        d.placement[1] = p.position.y;
        d.placement[2] = p.position.z;
        d.placement[3] = p.size;
        d.color[0] = ToByte(p.color.r);
        d.color[1] = ToByte(p.color.g);
        d.color[2] = ToByte(p.color.b);
        d.color[3] = ToByte(p.color.a);
        d.spin[0] = p.rotation * Math::Deg2Rad;
        // Additive and ordinary particles share one sorted list and one draw; the shader gets a
        // flag for each, so no blend change splits the run.
        d.spin[1] = p.additive ? 1.0f : 0.0f;
        int page = -1;
        float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        if (frame.sprites != nullptr) {
            const Sprite& sprite = frame.sprites->Get(p.sprite);
            const Vector2Int pageSize = frame.sprites->PageSize(sprite.page);
            float w = static_cast<float>(pageSize.x), h = static_cast<float>(pageSize.y);
            // Pixel edges become fractions of the page: a sprite at x 64, 32 wide, on a page 256
            // wide covers 0.25 to 0.375. Without an atlas the rectangle stays the whole texture
            // and the page -1.
            rect[0] = static_cast<float>(sprite.x) / w;
            rect[1] = static_cast<float>(sprite.y) / h;
            rect[2] = static_cast<float>(sprite.x + sprite.width) / w;
            rect[3] = static_cast<float>(sprite.y + sprite.height) / h;
            page = sprite.page;
        }
        std::copy(rect, rect + 4, d.texRect);
        m_ParticlePages[i] = page;
    }
    glBindVertexArray(m_ParticleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_ParticleBuffer);
    GLUtil::Stream(GL_ARRAY_BUFFER, m_ParticleCapacity, m_ParticleData.data(),
                   m_ParticleData.size() * sizeof(ParticleData));
    glUseProgram(m_ParticleProgram);
    glUniformMatrix4fv(m_ParticleViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    Vector3 right = frame.camera.Right(), up = frame.camera.Up();
    glUniform3fv(m_ParticleRight, 1, glm::value_ptr(right));
    glUniform3fv(m_ParticleUp, 1, glm::value_ptr(up));
    glActiveTexture(GL_TEXTURE0);
    const GLsizei stride = sizeof(ParticleData);
    size_t first = 0;
    // Draws runs of neighbours that share a page. Grouping all particles of a page would save
    // draws but break the depth order: pages 0, 0, 1, 0 take three draws.
    while (first < m_ParticleData.size()) {
        size_t end = first + 1;
        while (end < m_ParticleData.size() && m_ParticlePages[end] == m_ParticlePages[first])
            ++end;
        // OpenGL 3.3 and ES 3.0 have no draw call that starts at a later instance, so the
        // attribute pointers are moved to the run's first particle. They refer to the buffer bound
        // above, which must stay bound through the loop.
        const size_t base = first * sizeof(ParticleData);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(base + offsetof(ParticleData, placement)));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              Offset(base + offsetof(ParticleData, color)));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(base + offsetof(ParticleData, texRect)));
        glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(ParticleData, spin)));
        glBindTexture(GL_TEXTURE_2D, m_Textures.SpritePage(m_ParticlePages[first]));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(end - first));
        ++m_Stats.drawCalls;
        first = end;
    }
    m_Stats.particles = static_cast<int>(particles.size());
}

// ---- Read back ----

bool GLRenderer::ReadPixels(PixelImage& out) const {
    if (!m_Ready || m_Targets.Size().x <= 0) {
        Log::Error("GLRenderer: no frame has been drawn to read back");
        return false;
    }
    out.Resize(m_Targets.Size().x, m_Targets.Size().y);
    // Where the last frame's picture is: the resolve target, or the window, or our own target.
    const GLuint drawn = m_Targets.DrawnFramebuffer();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawn);
    // Only the window's framebuffer has a back buffer; naming it for a framebuffer object is a GL
    // error.
    if (drawn == 0)
        glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_Targets.Size().x, m_Targets.Size().y, GL_RGBA, GL_UNSIGNED_BYTE, out.Pixels());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL returns the bottom row first, while the picture starts with its top row.
    out.FlipVertically();
    return true;
}

bool GLRenderer::ScreenshotWindow(const std::string& path, Vector2Int drawableSize) const {
    // To be called before the buffers are swapped, as the back buffer's contents are undefined
    // afterwards. The size is the window's and may differ from the size given to Render.
    if (!m_Ready || drawableSize.x <= 0 || drawableSize.y <= 0) {
        Log::Error("GLRenderer: no window frame to read back");
        return false;
    }
    // The window's back buffer holds the frame with every overlay drawn after Render.
    PixelImage image;
    image.Resize(drawableSize.x, drawableSize.y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, drawableSize.x, drawableSize.y, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels());
    image.FlipVertically();
    if (!image.WritePng(path))
        return false;
    Log::Info("GLRenderer: screenshot saved to '{}'", path);
    return true;
}

void GLRenderer::Finish() const {
    // Blocks until the GPU has completed all commands issued so far, which makes it useful for
    // timing but costly in a normal frame.
    if (m_Ready)
        glFinish();
}

// Takes the picture from wherever Render left it, at the size of the last frame; ReadPixels logs
// the error when there is none.
bool GLRenderer::Screenshot(const std::string& path) const {
    PixelImage image;
    if (!ReadPixels(image))
        return false;
    if (!image.WritePng(path))
        return false;
    Log::Info("GLRenderer: screenshot saved to '{}'", path);
    return true;
}

} // namespace Engine
