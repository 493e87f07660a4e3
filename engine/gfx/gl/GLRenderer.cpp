#include "engine/gfx/gl/GLRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/NameHash.h"
#include "engine/gfx/PixelImage.h"
#include "engine/gfx/ProgramCacheFile.h"
#include "engine/gfx/gl/Shaders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <epoxy/gl.h>
#include <filesystem>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unistd.h>

namespace Engine {

namespace {

const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(Math::Clamp01(v) * 255.0f));
}

Vector3 Linear(const Color& c, float scale = 1.0f) {
    return Vector3(std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)) * scale;
}

unsigned CompileShader(GLenum type, const std::string& header, const char* source, const char* name) {
    GLuint shader = glCreateShader(type);
    const char* parts[2] = {header.c_str(), source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {0};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        Log::Error("GLRenderer: {} {} shader does not compile: {}", name,
                   type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

void SetTextureParameters(GLint minFilter, GLint magFilter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Grows a streaming buffer when needed, otherwise orphans it so the driver need not wait for the
// previous frame's draws, then writes the data.
void Stream(GLenum target, size_t& capacity, const void* data, size_t bytes) {
    if (bytes > capacity)
        capacity = std::max(bytes + bytes / 2, static_cast<size_t>(4096));
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes > 0)
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// The six planes of a view-projection matrix's clip volume (OpenGL depth, -1..1), pointing in.
void ClipPlanes(const Matrix4& m, Vector4 planes[6]) {
    const Vector4 row0(m[0][0], m[1][0], m[2][0], m[3][0]), row1(m[0][1], m[1][1], m[2][1], m[3][1]),
        row2(m[0][2], m[1][2], m[2][2], m[3][2]), row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = row3 + row0;
    planes[1] = row3 - row0;
    planes[2] = row3 + row1;
    planes[3] = row3 - row1;
    planes[4] = row3 + row2;
    planes[5] = row3 - row2;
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

RendererSettings RendererSettings::ForTier(QualityTier tier) {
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

GLRenderer::~GLRenderer() {
    Shutdown();
}

unsigned GLRenderer::LoadCachedProgram(const std::string& path, uint64_t key) const {
    std::string bytes;
    std::string reason;
    switch (SafeFile::Read(path, ProgramCacheFile::MaxFileBytes(), bytes, reason)) {
    case SafeFile::ReadResult::Read:
        break;
    case SafeFile::ReadResult::Missing:
        return 0;
    case SafeFile::ReadResult::NotOurs:
    case SafeFile::ReadResult::Unreadable:
        // Left where it is: the program built from source replaces it whole.
        Log::Warning("GLRenderer: cached program '{}' is unusable ({}); building it from source", path,
                     reason);
        return 0;
    }
    const auto reject = [&](const std::string& why) {
        Log::Warning("GLRenderer: cached program '{}' is unusable ({}); building it from source", path, why);
        ::unlink(path.c_str());
        return 0u;
    };
    ProgramCacheFile::Program cached;
    if (!ProgramCacheFile::Decode(bytes, key, cached, reason))
        return reject(reason);
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    std::vector<GLint> known(static_cast<size_t>(std::max(formats, 0)));
    if (!known.empty())
        glGetIntegerv(GL_PROGRAM_BINARY_FORMATS, known.data());
    if (std::find(known.begin(), known.end(), static_cast<GLint>(cached.format)) == known.end())
        return reject("a binary format this driver does not take");
    GLuint program = glCreateProgram();
    glProgramBinary(program, cached.format, cached.binary.data(), static_cast<GLsizei>(cached.binary.size()));
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    while (glGetError() != GL_NO_ERROR) {
        ok = GL_FALSE;
    }
    if (ok != GL_TRUE) {
        glDeleteProgram(program);
        return reject("the driver refused it");
    }
    return program;
}

void GLRenderer::StoreCachedProgram(const std::string& path, uint64_t key, unsigned program) const {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || static_cast<uint32_t>(length) > ProgramCacheFile::MAX_BINARY_BYTES)
        return;
    ProgramCacheFile::Program built;
    built.binary.resize(static_cast<size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, built.binary.data());
    if (written <= 0)
        return;
    built.binary.resize(static_cast<size_t>(written));
    built.format = format;
    // The cache folder stays inside the data folder: a link in its place is refused.
    std::string error;
    if (!SafeFile::MakeFolder(std::filesystem::path(path).parent_path(), false, error)) {
        Log::Warning("GLRenderer: cannot keep the program cache file '{}': {}", path, error);
        return;
    }
    SafeFile::RemoveLeftovers(path); // a killed run's
    if (!SafeFile::Replace(path, ProgramCacheFile::Encode(key, built), error))
        Log::Warning("GLRenderer: cannot keep the program cache file '{}': {}", path, error);
}

unsigned GLRenderer::BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                                  const std::string& defines) const {
    const std::string header = std::string(m_ES ? Shaders::ES_HEADER : Shaders::DESKTOP_HEADER) + defines;
    std::string cachePath;
    uint64_t key = 0;
    if (m_BinariesOffered && !m_Settings.programCacheFolder.empty()) {
        const auto text = [](GLenum what) {
            const auto* s = reinterpret_cast<const char*>(glGetString(what));
            return std::string(s != nullptr ? s : "");
        };
        const std::string identity = text(GL_VENDOR) + "\n" + text(GL_RENDERER) + "\n" + text(GL_VERSION) +
                                     "\n" + header + vertexSource + "\n" + fragmentSource;
        key = HashBytes(HASH_BYTES_SEED, identity.data(), identity.size());
        cachePath = (std::filesystem::path(m_Settings.programCacheFolder) /
                     fmt::format("{}-{:016x}.program", name, key))
                        .string();
        if (GLuint cached = LoadCachedProgram(cachePath, key); cached != 0)
            return cached;
    }
    GLuint vs = CompileShader(GL_VERTEX_SHADER, header, vertexSource, name);
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, header, fragmentSource, name);
    if (vs == 0 || fs == 0) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    if (!cachePath.empty())
        glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {0};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        Log::Error("GLRenderer: {} shaders do not link: {}", name, log);
        glDeleteProgram(program);
        return 0;
    }
    if (!cachePath.empty())
        StoreCachedProgram(cachePath, key, program);
    return program;
}

bool GLRenderer::BuildMeshProgram() {
    const int taps = m_Settings.shadowTaps >= 4 ? 4 : 1;
    const std::string defines = "#define SHADOW_TAPS " + std::to_string(taps) + "\n#define EFFECTS " +
                                (m_Settings.effects ? "1" : "0") + "\n";
    const GLuint program = BuildProgram("mesh", Shaders::MESH_VERTEX, Shaders::MESH_FRAGMENT, defines);
    if (program == 0)
        return false;
    if (m_MeshProgram != 0)
        glDeleteProgram(m_MeshProgram);
    m_MeshProgram = program;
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
    glUniform1i(u.shadowMap, 2);
    glUseProgram(0);
    return true;
}

// The sun's depth maps (every caster, and the casters that stand still) are dropped here and each
// is made at its first use: the first frames of a game often cast no shadow, and a software GL
// clears new memory, 16 MB a map at 2048.
void GLRenderer::ResetShadowMaps() {
    DestroyShadowMap();
    m_Settings.shadowMapSize = std::clamp(m_Settings.shadowMapSize, 256, 8192);
    m_ShadowMapFailed = false;
}

// One depth map, compared in hardware for filtered shadow lookups. False, with an error line once,
// when the driver cannot draw into it.
bool GLRenderer::EnsureShadowMap(unsigned& texture, unsigned& framebuffer) {
    if (framebuffer != 0)
        return true;
    if (m_ShadowMapFailed)
        return false;
    const int size = m_Settings.shadowMapSize;
    const bool short16 = m_Settings.shadowDepthBits <= 16;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, short16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, size, size, 0,
                 GL_DEPTH_COMPONENT, short16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
    SetTextureParameters(GL_LINEAR, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!complete) {
        Log::Error("GLRenderer: the {0}x{0} shadow map framebuffer is incomplete; drawing without shadows",
                   size);
        glDeleteTextures(1, &texture);
        glDeleteFramebuffers(1, &framebuffer);
        texture = framebuffer = 0;
        m_ShadowMapFailed = true;
    }
    return complete;
}

void GLRenderer::DestroyShadowMap() {
    for (unsigned* texture : {&m_ShadowTexture, &m_StillTexture})
        if (*texture != 0)
            glDeleteTextures(1, texture);
    for (unsigned* framebuffer : {&m_ShadowFramebuffer, &m_StillFramebuffer})
        if (*framebuffer != 0)
            glDeleteFramebuffers(1, framebuffer);
    m_ShadowTexture = m_ShadowFramebuffer = m_StillTexture = m_StillFramebuffer = 0;
    m_ShadowValid = m_StillValid = false;
}

void GLRenderer::DrawShadowCasters(unsigned framebuffer, const InstanceBatcher& batcher, unsigned buffer,
                                   size_t& capacity, const Matrix4& lightViewProjection, bool clear) {
    const std::vector<InstanceData>& casters = batcher.Instances();
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    Stream(GL_ARRAY_BUFFER, capacity, casters.data(), casters.size() * sizeof(InstanceData));
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, m_Settings.shadowMapSize, m_Settings.shadowMapSize);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    if (clear)
        glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(m_ShadowProgram);
    glUniformMatrix4fv(m_ShadowMatrixUniform, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    DrawMeshes(batcher, buffer, true, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
    m_Stats.shadowCasters += static_cast<int>(casters.size());
}

QualityTier GLRenderer::DetectTier() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return TierForRenderer(name != nullptr ? name : "");
}

bool GLRenderer::SetTier(QualityTier tier) {
    if (!m_Ready)
        return false;
    if (tier == m_Settings.tier)
        return true;
    const RendererSettings old = m_Settings;
    m_Settings = RendererSettings::ForTier(tier);
    if (!BuildMeshProgram()) {
        Log::Error("GLRenderer: cannot switch to the {} tier; staying at {}", QualityTierName(tier),
                   QualityTierName(old.tier));
        m_Settings = old;
        BuildMeshProgram();
        return false;
    }
    ResetShadowMaps();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    m_Samples = std::clamp(m_Settings.msaaSamples, 0, static_cast<int>(maxSamples));
    DestroyTargets(); // remade at the next frame's size with the new sample count
    m_FailedSize = {0, 0};
    Log::Info("GLRenderer: {} tier ({}x MSAA, {} shadow map)", QualityTierName(tier), m_Samples,
              m_Settings.shadowMapSize);
    return true;
}

bool GLRenderer::Initialize(const RendererSettings& settings) {
    Shutdown();
    m_Settings = settings;
    m_ES = !epoxy_is_desktop_gl();
    int version = epoxy_gl_version();
    if (version < (m_ES ? 30 : 33)) {
        Log::Error("GLRenderer: needs OpenGL 3.3 or OpenGL ES 3.0, the context offers {} {}.{}",
                   m_ES ? "OpenGL ES" : "OpenGL", version / 10, version % 10);
        return false;
    }
    GLint binaryFormats = 0;
    if (m_ES || version >= 41 || epoxy_has_gl_extension("GL_ARB_get_program_binary"))
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &binaryFormats);
    m_BinariesOffered = binaryFormats > 0;
    m_TextureStorage = m_ES || version >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
    const bool meshOk = BuildMeshProgram();
    m_ShadowProgram = BuildProgram("shadow", Shaders::SHADOW_VERTEX, Shaders::SHADOW_FRAGMENT);
    m_BackgroundProgram =
        BuildProgram("background", Shaders::BACKGROUND_VERTEX, Shaders::BACKGROUND_FRAGMENT);
    m_OverlayProgram = BuildProgram("overlay", Shaders::OVERLAY_VERTEX, Shaders::OVERLAY_FRAGMENT);
    m_ParticleProgram = BuildProgram("particle", Shaders::PARTICLE_VERTEX, Shaders::PARTICLE_FRAGMENT);
    if (!meshOk || m_ShadowProgram == 0 || m_BackgroundProgram == 0 || m_OverlayProgram == 0 ||
        m_ParticleProgram == 0) {
        Shutdown();
        return false;
    }

    const auto uniform = [](GLuint program, const char* name) { return glGetUniformLocation(program, name); };
    m_ShadowMatrixUniform = uniform(m_ShadowProgram, "u_LightViewProjection");
    m_BackgroundTop = uniform(m_BackgroundProgram, "u_Top");
    m_BackgroundBottom = uniform(m_BackgroundProgram, "u_Bottom");
    m_OverlayMatrix = uniform(m_OverlayProgram, "u_Matrix");
    m_ParticleViewProjection = uniform(m_ParticleProgram, "u_ViewProjection");
    m_ParticleRight = uniform(m_ParticleProgram, "u_CameraRight");
    m_ParticleUp = uniform(m_ParticleProgram, "u_CameraUp");
    glUseProgram(m_OverlayProgram);
    glUniform1i(uniform(m_OverlayProgram, "u_Sprite"), 0);
    glUniform1i(uniform(m_OverlayProgram, "u_Glyphs"), 1);
    glUseProgram(m_ParticleProgram);
    glUniform1i(uniform(m_ParticleProgram, "u_Sprite"), 0);
    glUseProgram(0);

    glGenBuffers(1, &m_InstanceBuffer);
    glGenBuffers(1, &m_ShadowInstanceBuffer);
    glGenBuffers(1, &m_StillInstanceBuffer);
    const MeshData builtIn[] = {MeshData::Cube(), MeshData::RoundedCube(), MeshData::Plane(),
                                MeshData::Quad(), MeshData::Sphere(),      MeshData::Cylinder()};
    for (const MeshData& mesh : builtIn)
        CreateMesh(mesh);
    // Plainer stand-ins for the curved shapes: a rounded edge drawn sharp, curves in fewer steps.
    const struct {
        MeshKind kind;
        MeshData plain;
        float detail;
    } plainer[] = {
        {MeshKind::RoundedCube, MeshData::Cube(), 0.08f},
        {MeshKind::Sphere, MeshData::Sphere(6, 12), Math::PI / 24.0f},
        {MeshKind::Cylinder, MeshData::Cylinder(10), Math::PI / 24.0f},
    };
    for (const auto& p : plainer) {
        GpuMesh& full = m_Meshes[static_cast<size_t>(p.kind)];
        full.plainer = static_cast<int>(m_PlainMeshes.size());
        full.detail = p.detail;
        m_PlainMeshes.push_back(UploadMesh(p.plain));
    }

    // Overlay quads: vertices streamed per frame, a fixed index pattern of two triangles per quad.
    glGenVertexArrays(1, &m_OverlayVao);
    glGenBuffers(1, &m_OverlayBuffer);
    glGenBuffers(1, &m_QuadIndexBuffer);
    glBindVertexArray(m_OverlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_OverlayBuffer);
    const GLsizei stride = sizeof(OverlayVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(OverlayVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(OverlayVertex, texCoord)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(offsetof(OverlayVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          Offset(offsetof(OverlayVertex, outlineColor)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(OverlayVertex, clip)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(OverlayVertex, params)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer);
    glBindVertexArray(0);

    // Particles: one corner strip, instanced.
    glGenVertexArrays(1, &m_ParticleVao);
    glGenBuffers(1, &m_CornerBuffer);
    glGenBuffers(1, &m_ParticleBuffer);
    glBindVertexArray(m_ParticleVao);
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, m_CornerBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    for (GLuint a = 1; a <= 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);

    glGenVertexArrays(1, &m_EmptyVao);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_WhiteTexture);
    glBindTexture(GL_TEXTURE_2D, m_WhiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    SetTextureParameters(GL_NEAREST, GL_NEAREST);
    const uint8_t blank = 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &m_BlankGlyphTexture);
    glBindTexture(GL_TEXTURE_2D, m_BlankGlyphTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &blank);
    SetTextureParameters(GL_NEAREST, GL_NEAREST);

    ResetShadowMaps();

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    m_Samples = std::clamp(m_Settings.msaaSamples, 0, static_cast<int>(maxSamples));
    m_Ready = true;
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        Log::Warning("GLRenderer: GL error 0x{:04X} while starting", static_cast<unsigned>(error));
    Log::Info("GLRenderer: {} on {} ({} tier: {}x MSAA, {} shadow map)",
              reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), QualityTierName(m_Settings.tier),
              m_Samples, m_Settings.shadowMapSize);
    return true;
}

void GLRenderer::Shutdown() {
    if (m_MeshProgram == 0 && m_Meshes.empty() && m_InstanceBuffer == 0 && !m_Ready)
        return;
    DestroyTargets();
    DestroyShadowMap();
    for (std::vector<GpuMesh>* list : {&m_Meshes, &m_PlainMeshes}) {
        for (GpuMesh& mesh : *list) {
            glDeleteVertexArrays(1, &mesh.vao);
            glDeleteBuffers(1, &mesh.vertexBuffer);
            glDeleteBuffers(1, &mesh.indexBuffer);
        }
        list->clear();
    }
    for (CachedTexture& page : m_SpritePages)
        glDeleteTextures(1, &page.id);
    m_SpritePages.clear();
    m_SpriteSerial = 0;
    for (auto& [serial, texture] : m_GlyphTextures)
        glDeleteTextures(1, &texture.id);
    m_GlyphTextures.clear();
    const GLuint programs[] = {m_MeshProgram,    m_ShadowProgram,   m_BackgroundProgram,
                               m_OverlayProgram, m_ParticleProgram, m_ResolveProgram};
    for (GLuint program : programs)
        if (program != 0)
            glDeleteProgram(program);
    m_MeshProgram = m_ShadowProgram = m_BackgroundProgram = m_OverlayProgram = m_ParticleProgram =
        m_ResolveProgram = 0;
    m_ResolveProgramSamples = 0;
    const GLuint buffers[] = {m_InstanceBuffer, m_ShadowInstanceBuffer, m_StillInstanceBuffer,
                              m_OverlayBuffer,  m_QuadIndexBuffer,      m_CornerBuffer,
                              m_ParticleBuffer};
    for (GLuint buffer : buffers)
        if (buffer != 0)
            glDeleteBuffers(1, &buffer);
    m_InstanceBuffer = m_ShadowInstanceBuffer = m_StillInstanceBuffer = m_OverlayBuffer = m_QuadIndexBuffer =
        m_CornerBuffer = m_ParticleBuffer = 0;
    m_InstanceCapacity = m_ShadowInstanceCapacity = m_StillInstanceCapacity = m_OverlayCapacity =
        m_ParticleCapacity = 0;
    m_Tracks.clear();
    m_QuadIndexCapacity = 0;
    const GLuint arrays[] = {m_OverlayVao, m_ParticleVao, m_EmptyVao};
    for (GLuint vao : arrays)
        if (vao != 0)
            glDeleteVertexArrays(1, &vao);
    m_OverlayVao = m_ParticleVao = m_EmptyVao = 0;
    const GLuint textures[] = {m_WhiteTexture, m_BlankGlyphTexture};
    for (GLuint texture : textures)
        if (texture != 0)
            glDeleteTextures(1, &texture);
    m_WhiteTexture = m_BlankGlyphTexture = 0;
    m_Ready = false;
}

GLRenderer::GpuMesh GLRenderer::UploadMesh(const MeshData& data) const {
    GpuMesh mesh;
    mesh.indexCount = static_cast<int>(data.indices.size());
    mesh.closed = data.closed;
    for (const MeshVertex& v : data.vertices)
        mesh.radius = std::max(mesh.radius, glm::length(v.position));
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vertexBuffer);
    glGenBuffers(1, &mesh.indexBuffer);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          Offset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, normal)));
    for (GLuint a = 2; a <= 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    return mesh;
}

MeshKind GLRenderer::CreateMesh(const MeshData& data) {
    m_Meshes.push_back(UploadMesh(data));
    return static_cast<MeshKind>(m_Meshes.size() - 1);
}

const GLRenderer::GpuMesh& GLRenderer::MeshAt(int index) const {
    const size_t i = static_cast<size_t>(index);
    return i < m_Meshes.size() ? m_Meshes[i] : m_PlainMeshes[i - m_Meshes.size()];
}

bool GLRenderer::CreateTargets(Vector2Int size) {
    DestroyTargets();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_Samples == 0 && DefaultFramebufferHasDepth()) {
            m_TargetSize = size; // the window's own buffers are the target
            return true;
        }
        glGenFramebuffers(1, &m_SceneFramebuffer);
        glGenRenderbuffers(1, &m_SceneDepth);
        glBindFramebuffer(GL_FRAMEBUFFER, m_SceneFramebuffer);
        // A multisampled picture is averaged into the window by a program of ours: a resolving blit
        // makes a software GL build a shader of its own at the first frame, and needs a copy after.
        m_SceneColorIsTexture = m_Samples > 0 && EnsureResolveProgram();
        if (m_SceneColorIsTexture) {
            glGenTextures(1, &m_SceneColor);
            glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, m_SceneColor);
            glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, m_Samples, GL_RGBA8, size.x, size.y, GL_TRUE);
            glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE,
                                   m_SceneColor, 0);
        } else {
            glGenRenderbuffers(1, &m_SceneColor);
            glBindRenderbuffer(GL_RENDERBUFFER, m_SceneColor);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_Samples, GL_RGBA8, size.x, size.y);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_SceneColor);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, m_SceneDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_Samples, GL_DEPTH_COMPONENT24, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_SceneDepth);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete && m_Samples > 0 && !m_SceneColorIsTexture) {
            glGenFramebuffers(1, &m_ResolveFramebuffer);
            glGenRenderbuffers(1, &m_ResolveColor);
            glBindFramebuffer(GL_FRAMEBUFFER, m_ResolveFramebuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, m_ResolveColor);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_ResolveColor);
            complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        if (complete) {
            m_TargetSize = size;
            return true;
        }
        DestroyTargets();
        if (m_Samples == 0)
            break;
        Log::Warning("GLRenderer: {}x multisampled framebuffer unavailable; drawing without", m_Samples);
        m_Samples = 0;
    }
    Log::Error("GLRenderer: cannot make a {}x{} framebuffer", size.x, size.y);
    return false;
}

bool GLRenderer::EnsureResolveProgram() {
    if (m_ES)
        return false; // GLSL ES 3.00 cannot read a multisampled texture
    if (m_ResolveProgram != 0 && m_ResolveProgramSamples == m_Samples)
        return true;
    if (m_ResolveProgram != 0)
        glDeleteProgram(m_ResolveProgram);
    m_ResolveProgram = BuildProgram("resolve", Shaders::BACKGROUND_VERTEX, Shaders::RESOLVE_FRAGMENT,
                                    fmt::format("#define SAMPLES {}\n", m_Samples));
    m_ResolveProgramSamples = m_ResolveProgram != 0 ? m_Samples : 0;
    if (m_ResolveProgram == 0)
        return false;
    glUseProgram(m_ResolveProgram);
    glUniform1i(glGetUniformLocation(m_ResolveProgram, "u_Scene"), 3);
    glUseProgram(0);
    return true;
}

bool GLRenderer::DefaultFramebufferHasDepth() const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &bits);
    return bits >= 16; // stays 0 when the query fails
}

void GLRenderer::DestroyTargets() {
    const GLuint framebuffers[] = {m_SceneFramebuffer, m_ResolveFramebuffer};
    for (GLuint fb : framebuffers)
        if (fb != 0)
            glDeleteFramebuffers(1, &fb);
    if (m_SceneColorIsTexture && m_SceneColor != 0)
        glDeleteTextures(1, &m_SceneColor);
    const GLuint renderbuffers[] = {m_SceneColorIsTexture ? 0u : m_SceneColor, m_SceneDepth, m_ResolveColor};
    for (GLuint rb : renderbuffers)
        if (rb != 0)
            glDeleteRenderbuffers(1, &rb);
    m_SceneColorIsTexture = false;
    m_SceneFramebuffer = m_ResolveFramebuffer = m_SceneColor = m_SceneDepth = m_ResolveColor = 0;
    m_TargetSize = {0, 0};
}

void GLRenderer::SyncSprites(const SpriteAtlas* atlas) {
    if (atlas == nullptr)
        return;
    if (atlas->Serial() != m_SpriteSerial) {
        for (CachedTexture& page : m_SpritePages)
            glDeleteTextures(1, &page.id);
        m_SpritePages.clear();
        m_SpriteSerial = atlas->Serial();
    }
    m_SpritePages.resize(static_cast<size_t>(atlas->PageCount()));
    for (int i = 0; i < atlas->PageCount(); ++i) {
        CachedTexture& page = m_SpritePages[static_cast<size_t>(i)];
        if (page.id != 0 && page.version == atlas->PageVersion(i))
            continue;
        const PixelImage& image = atlas->PageImage(i);
        if (image.Empty())
            continue; // let go before this renderer took it: drawn white
        // The texture's storage holds every level, made once for its size: set level by level,
        // a software GL would make a one-level texture first and copy it into a full one.
        if (page.id != 0 && (page.width != image.Width() || page.height != image.Height())) {
            glDeleteTextures(1, &page.id);
            page.id = 0;
        }
        const bool fresh = page.id == 0;
        if (fresh)
            glGenTextures(1, &page.id);
        glBindTexture(GL_TEXTURE_2D, page.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (fresh && m_TextureStorage) {
            int levels = 1;
            while ((std::max(image.Width(), image.Height()) >> levels) > 0)
                ++levels;
            glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, image.Width(), image.Height());
        }
        if (m_TextureStorage)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.Width(), image.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                            image.Pixels());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.Width(), image.Height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, image.Pixels());
        UploadMipmaps(image.Pixels(), image.Width(), image.Height());
        SetTextureParameters(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
        page.version = atlas->PageVersion(i);
        page.width = image.Width();
        page.height = image.Height();
    }
}

// The smaller levels of the bound texture, each the 2x2 average of the one above (the pages are
// premultiplied, so a plain average is right). Made here rather than by glGenerateMipmap, which a
// software GL runs as a slow first-use blit.
void GLRenderer::UploadMipmaps(const uint8_t* pixels, int width, int height) {
    const uint8_t* source = pixels;
    int level = 0;
    // Two levels at a time: the one being read and the one being made (freed after the upload).
    std::vector<uint8_t> scratch[2];
    while (width > 1 || height > 1) {
        const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
        std::vector<uint8_t>& out = scratch[(level + 1) % 2];
        out.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        for (int y = 0; y < h; ++y) {
            const int y0 = std::min(y * 2, height - 1), y1 = std::min(y * 2 + 1, height - 1);
            for (int x = 0; x < w; ++x) {
                const int x0 = std::min(x * 2, width - 1), x1 = std::min(x * 2 + 1, width - 1);
                const uint8_t* a = source + (static_cast<size_t>(y0) * width + x0) * 4;
                const uint8_t* b = source + (static_cast<size_t>(y0) * width + x1) * 4;
                const uint8_t* c = source + (static_cast<size_t>(y1) * width + x0) * 4;
                const uint8_t* d = source + (static_cast<size_t>(y1) * width + x1) * 4;
                uint8_t* o = &out[(static_cast<size_t>(y) * w + x) * 4];
                for (int k = 0; k < 4; ++k)
                    o[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
            }
        }
        ++level;
        if (m_TextureStorage)
            glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        else
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        source = out.data();
        width = w;
        height = h;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
}

bool GLRenderer::HoldsSprites(const SpriteAtlas& atlas) const {
    if (atlas.Serial() != m_SpriteSerial || m_SpritePages.size() != static_cast<size_t>(atlas.PageCount()))
        return false;
    for (int i = 0; i < atlas.PageCount(); ++i) {
        const CachedTexture& page = m_SpritePages[static_cast<size_t>(i)];
        if (page.id == 0 || page.version != atlas.PageVersion(i))
            return false;
    }
    return true;
}

unsigned GLRenderer::SpritePageTexture(int page) const {
    if (page < 0 || static_cast<size_t>(page) >= m_SpritePages.size() ||
        m_SpritePages[static_cast<size_t>(page)].id == 0)
        return m_WhiteTexture;
    return m_SpritePages[static_cast<size_t>(page)].id;
}

unsigned GLRenderer::GlyphTexture(const GlyphAtlas& atlas) {
    CachedTexture& texture = m_GlyphTextures[atlas.Serial()];
    if (texture.id != 0 && texture.version == atlas.Version())
        return texture.id;
    if (texture.id == 0)
        glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (texture.width != atlas.Width() || texture.height != atlas.Height()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width(), atlas.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.Pixels());
        SetTextureParameters(GL_LINEAR, GL_LINEAR);
        texture.width = atlas.Width();
        texture.height = atlas.Height();
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas.Width(), atlas.Height(), GL_RED, GL_UNSIGNED_BYTE,
                        atlas.Pixels());
    }
    texture.version = atlas.Version();
    return texture.id;
}

// The sun's view of a square around the shadow centre, moved in whole texels so shadow edges do
// not crawl while the centre follows the camera.
Matrix4 GLRenderer::ShadowMatrix(const RenderEnvironment& environment, float& texelWorld) const {
    Vector3 direction = Math::Normalized(environment.light.direction);
    if (direction == Vector3(0.0f))
        direction = {0.0f, -1.0f, 0.0f};
    Vector3 up = std::fabs(direction.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    Matrix4 view = glm::lookAtLH(Vector3(0.0f), direction, up);
    float radius = std::max(environment.shadows.radius, 0.5f);
    texelWorld = 2.0f * radius / static_cast<float>(m_Settings.shadowMapSize);
    Vector3 centre = Vector3(view * Vector4(environment.shadows.center, 1.0f));
    centre.x = std::floor(centre.x / texelWorld) * texelWorld;
    centre.y = std::floor(centre.y / texelWorld) * texelWorld;
    float depth = radius * 4.0f;
    Matrix4 projection = glm::orthoLH_NO(centre.x - radius, centre.x + radius, centre.y - radius,
                                         centre.y + radius, centre.z - depth, centre.z + depth);
    return projection * view;
}

void GLRenderer::BindInstances(const GpuMesh& mesh, unsigned buffer, int first) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = sizeof(InstanceData);
    const size_t base = static_cast<size_t>(first) * sizeof(InstanceData);
    for (GLuint k = 0; k < 4; ++k)
        glVertexAttribPointer(2 + k, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + k * 16));
    glVertexAttribPointer(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          Offset(base + offsetof(InstanceData, color)));
}

void GLRenderer::DrawMeshes(const InstanceBatcher& batcher, unsigned buffer, bool shadowPass,
                            bool transparent) {
    for (const InstanceBatch& batch : batcher.Batches()) {
        if (!shadowPass && (batch.material == MeshMaterial::Transparent) != transparent)
            continue;
        const GpuMesh& mesh = MeshAt(static_cast<int>(batch.mesh));
        if (!shadowPass) {
            glUniform1i(m_MeshUniforms.unlit, batch.material == MeshMaterial::Unlit ? 1 : 0);
            if (mesh.closed)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
        }
        BindInstances(mesh, buffer, batch.first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, batch.count);
        ++m_Stats.drawCalls;
        m_Stats.triangles += mesh.indexCount / 3 * batch.count;
    }
    glDisable(GL_CULL_FACE);
}

void GLRenderer::SetMeshUniforms(const RenderFrame& frame, const Matrix4& viewProjection,
                                 const Matrix4& lightViewProjection, float normalOffset, bool shadows) {
    const RenderEnvironment& env = frame.environment;
    const MeshUniforms& u = m_MeshUniforms;
    Vector3 direction = Math::Normalized(env.light.direction);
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
    glUniform1f(u.shadowDepthTexel, 2.0f * radius * texel / (8.0f * radius));
    glUniform1f(u.shadowSoftness, std::max(env.shadows.softness, 0.0f));
    glUniform1f(u.shadowStrength, Math::Clamp01(env.shadows.strength));
    Vector3 fog = Linear(env.fogColor);
    glUniform3fv(u.fogColor, 1, glm::value_ptr(fog));
    glUniform2f(u.fog, env.fogStart, env.fogEnd);
}

void GLRenderer::DrawBackground(const RenderEnvironment& environment) {
    glUseProgram(m_BackgroundProgram);
    glUniform3f(m_BackgroundTop, environment.skyTop.r, environment.skyTop.g, environment.skyTop.b);
    glUniform3f(m_BackgroundBottom, environment.skyBottom.r, environment.skyBottom.g,
                environment.skyBottom.b);
    glBindVertexArray(m_EmptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_Stats.drawCalls;
}

void GLRenderer::DrawOverlay(bool world, const Matrix4& matrix) {
    bool any = false;
    for (const OverlayBatch& batch : m_Overlay.Batches()) {
        if (batch.world != world)
            continue;
        if (!any) {
            glUseProgram(m_OverlayProgram);
            glUniformMatrix4fv(m_OverlayMatrix, 1, GL_FALSE, glm::value_ptr(matrix));
            glBindVertexArray(m_OverlayVao);
            any = true;
        }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D,
                      batch.glyphs != nullptr ? GlyphTexture(*batch.glyphs) : m_BlankGlyphTexture);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, SpritePageTexture(batch.spritePage));
        glDrawElements(GL_TRIANGLES, batch.quadCount * 6, GL_UNSIGNED_INT,
                       Offset(static_cast<size_t>(batch.firstQuad) * 6 * sizeof(uint32_t)));
        ++m_Stats.drawCalls;
    }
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
        d.spin[1] = p.additive ? 1.0f : 0.0f;
        int page = -1;
        float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        if (frame.sprites != nullptr) {
            const Sprite& sprite = frame.sprites->Get(p.sprite);
            const Vector2Int pageSize = frame.sprites->PageSize(sprite.page);
            float w = static_cast<float>(pageSize.x), h = static_cast<float>(pageSize.y);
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
    Stream(GL_ARRAY_BUFFER, m_ParticleCapacity, m_ParticleData.data(),
           m_ParticleData.size() * sizeof(ParticleData));
    glUseProgram(m_ParticleProgram);
    glUniformMatrix4fv(m_ParticleViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    Vector3 right = frame.camera.Right(), up = frame.camera.Up();
    glUniform3fv(m_ParticleRight, 1, glm::value_ptr(right));
    glUniform3fv(m_ParticleUp, 1, glm::value_ptr(up));
    glActiveTexture(GL_TEXTURE0);
    const GLsizei stride = sizeof(ParticleData);
    size_t first = 0;
    while (first < m_ParticleData.size()) {
        size_t end = first + 1;
        while (end < m_ParticleData.size() && m_ParticlePages[end] == m_ParticlePages[first])
            ++end;
        const size_t base = first * sizeof(ParticleData);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(base + offsetof(ParticleData, placement)));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              Offset(base + offsetof(ParticleData, color)));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(base + offsetof(ParticleData, texRect)));
        glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(ParticleData, spin)));
        glBindTexture(GL_TEXTURE_2D, SpritePageTexture(m_ParticlePages[first]));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(end - first));
        ++m_Stats.drawCalls;
        first = end;
    }
    m_Stats.particles = static_cast<int>(particles.size());
}

void GLRenderer::PrepareInstances(const RenderFrame& frame, const Matrix4& viewProjection,
                                  const Matrix4& lightViewProjection, Vector2Int size) {
    Vector4 view[6], light[6];
    ClipPlanes(viewProjection, view);
    ClipPlanes(lightViewProjection, light);
    const RenderCamera& camera = frame.camera;
    const Vector3 eye = camera.position, forward = camera.Forward();
    // Pixels per world unit at one unit's distance (perspective) or anywhere (orthographic).
    const float halfHeight = static_cast<float>(size.y) * 0.5f;
    const float focal = camera.orthographic
                            ? halfHeight / std::max(camera.orthographicSize, 1e-4f)
                            : halfHeight / std::tan(camera.fieldOfView * Math::Deg2Rad * 0.5f);
    const float detailPixels = m_Settings.detailPixels;
    const int meshCount = MeshCount();
    const bool shadowsWanted = frame.environment.shadows.enabled && frame.environment.shadows.strength > 0.0f;
    m_Seen.clear();
    m_Casters.clear();
    m_StillCasters.clear();
    m_NewTracks.clear();
    m_SeenOrder.clear();
    m_Dropped = 0;
    for (const MeshInstance& m : frame.meshes) {
        const int kind = static_cast<int>(m.mesh);
        if (kind >= meshCount || static_cast<int>(m.material) > static_cast<int>(MeshMaterial::Transparent)) {
            ++m_Dropped;
            continue;
        }
        const GpuMesh& mesh = m_Meshes[static_cast<size_t>(kind)];
        const Vector3 centre(m.model[3]);
        const float scale2 = std::max({glm::dot(Vector3(m.model[0]), Vector3(m.model[0])),
                                       glm::dot(Vector3(m.model[1]), Vector3(m.model[1])),
                                       glm::dot(Vector3(m.model[2]), Vector3(m.model[2]))});
        const float radius = mesh.radius * std::sqrt(scale2);
        if (m.castShadows && shadowsWanted && SphereInside(light, centre, radius)) {
            // A caster counts as standing still once it has kept its place for half a second.
            bool still = false;
            if (m.id != 0) {
                uint64_t placement = HashBytes(HASH_BYTES_SEED, &m.model[0][0], sizeof(Matrix4));
                placement = HashBytes(placement, &m.mesh, sizeof(m.mesh));
                const auto last =
                    std::lower_bound(m_Tracks.begin(), m_Tracks.end(), m.id,
                                     [](const CasterTrack& t, uint32_t id) { return t.id < id; });
                const bool kept = last != m_Tracks.end() && last->id == m.id && last->placement == placement;
                const uint32_t stillFrames = kept ? last->stillFrames + 1 : 0;
                m_NewTracks.push_back({m.id, stillFrames, placement});
                still = stillFrames >= 30;
            }
            std::vector<MeshInstance>& list = still ? m_StillCasters : m_Casters;
            list.push_back(m);
            MeshInstance& caster = list.back();
            caster.material = MeshMaterial::Lit; // one batch per mesh
            if (detailPixels > 0.0f && mesh.plainer >= 0)
                caster.mesh = static_cast<MeshKind>(meshCount + mesh.plainer);
        }
        if (!SphereInside(view, centre, radius))
            continue;
        const float depth = glm::dot(centre - eye, forward);
        // Blended meshes go far to near instead, so nearer glass covers farther.
        m_SeenOrder.emplace_back(m.material == MeshMaterial::Transparent ? -depth : depth,
                                 static_cast<uint32_t>(m_Seen.size()));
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
    m_SeenSorted.clear();
    for (const auto& [depth, index] : m_SeenOrder)
        m_SeenSorted.push_back(m_Seen[index]);
    const int allMeshes = meshCount + static_cast<int>(m_PlainMeshes.size());
    m_Batcher.Build(m_SeenSorted, allMeshes);
    m_ShadowBatcher.Build(m_Casters, allMeshes);
    m_StillBatcher.Build(m_StillCasters, allMeshes);
    // The scene hands its meshes over in the same order each frame, so this is mostly sorted already.
    if (!std::is_sorted(m_NewTracks.begin(), m_NewTracks.end(),
                        [](const CasterTrack& a, const CasterTrack& b) { return a.id < b.id; }))
        std::sort(m_NewTracks.begin(), m_NewTracks.end(),
                  [](const CasterTrack& a, const CasterTrack& b) { return a.id < b.id; });
    std::swap(m_Tracks, m_NewTracks);
}

void GLRenderer::Render(const RenderFrame& frame, Vector2Int size) {
    m_Stats = {};
    if (!m_Ready || size.x <= 0 || size.y <= 0)
        return;
    if (size != m_TargetSize) {
        if (size == m_FailedSize || !CreateTargets(size)) {
            m_FailedSize = size;
            return;
        }
    }
    SyncSprites(frame.sprites);
    const RenderEnvironment& env = frame.environment;
    const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    const Matrix4 viewProjection = frame.camera.ViewProjection(aspect);

    float texelWorld = 0.0f;
    const Matrix4 lightViewProjection = ShadowMatrix(env, texelWorld);
    PrepareInstances(frame, viewProjection, lightViewProjection, size);
    if (m_Dropped > 0 && !m_WarnedDropped) {
        Log::Warning("GLRenderer: {} mesh instances name a mesh or material that does not exist; not drawn",
                     m_Dropped);
        m_WarnedDropped = true;
    }
    const std::vector<InstanceData>& instances = m_Batcher.Instances();
    glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
    Stream(GL_ARRAY_BUFFER, m_InstanceCapacity, instances.data(), instances.size() * sizeof(InstanceData));
    m_Stats.instances = static_cast<int>(instances.size());
    m_Stats.culled = static_cast<int>(frame.meshes.size()) - m_Dropped - m_Stats.instances;

    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW); // meshes wind so, seen from outside through a left-handed camera
    glDepthFunc(GL_LEQUAL);

    const bool shadows = env.shadows.enabled && env.shadows.strength > 0.0f &&
                         !(m_Casters.empty() && m_StillCasters.empty()) &&
                         (m_StillCasters.empty() || EnsureShadowMap(m_StillTexture, m_StillFramebuffer)) &&
                         EnsureShadowMap(m_ShadowTexture, m_ShadowFramebuffer);
    unsigned shadowMap = m_ShadowTexture;
    if (shadows) {
        // The town stands still between presentations: the casters that keep their place are
        // drawn into their own map only when one of them or the sun's view changes; the moving
        // ones are drawn each frame over a copy of it.
        const auto hashOf = [](uint64_t hash, const InstanceBatcher& batcher) {
            for (const InstanceBatch& batch : batcher.Batches()) {
                hash = HashBytes(hash, &batch.mesh, sizeof(batch.mesh));
                hash = HashBytes(hash, &batch.count, sizeof(batch.count));
            }
            for (const InstanceData& caster : batcher.Instances())
                hash = HashBytes(hash, caster.model, sizeof(caster.model));
            return hash;
        };
        const uint64_t view = HashBytes(HASH_BYTES_SEED, &lightViewProjection[0][0], sizeof(Matrix4));
        const bool anyStill = !m_StillCasters.empty();
        const uint64_t still = anyStill ? hashOf(view, m_StillBatcher) : view;
        if (anyStill && (!m_StillValid || still != m_StillHash)) {
            DrawShadowCasters(m_StillFramebuffer, m_StillBatcher, m_StillInstanceBuffer,
                              m_StillInstanceCapacity, lightViewProjection, true);
            m_StillHash = still;
            m_StillValid = true;
            m_ShadowValid = false;
            m_Stats.stillShadowMapRedrawn = true;
            m_Stats.shadowMapRedrawn = true;
        }
        if (anyStill && m_Casters.empty()) {
            shadowMap = m_StillTexture;
        } else {
            const uint64_t all = hashOf(still + (anyStill ? 1 : 0), m_ShadowBatcher);
            if (!m_ShadowValid || all != m_ShadowHash) {
                if (anyStill) {
                    // The moving casters go over a copy of the still ones.
                    const int n = m_Settings.shadowMapSize;
                    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_StillFramebuffer);
                    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_ShadowFramebuffer);
                    glBlitFramebuffer(0, 0, n, n, 0, 0, n, n, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
                }
                DrawShadowCasters(m_ShadowFramebuffer, m_ShadowBatcher, m_ShadowInstanceBuffer,
                                  m_ShadowInstanceCapacity, lightViewProjection, !anyStill);
                m_ShadowHash = all;
                m_ShadowValid = true;
                m_Stats.shadowMapRedrawn = true;
            }
        }
    }

    glBindFramebuffer(GL_FRAMEBUFFER, m_SceneFramebuffer);
    glViewport(0, 0, size.x, size.y);
    glDepthMask(GL_TRUE);
    glClearColor(env.skyBottom.r, env.skyBottom.g, env.skyBottom.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glEnable(GL_DEPTH_TEST);
    glUseProgram(m_MeshProgram);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    SetMeshUniforms(frame, viewProjection, lightViewProjection, texelWorld * 1.5f, shadows);
    DrawMeshes(m_Batcher, m_InstanceBuffer, false, false);
    // The sky lies at the far plane, drawn after the opaque meshes so only the pixels they leave
    // open are shaded (in a town view, none).
    glDepthMask(GL_FALSE);
    DrawBackground(env);
    glUseProgram(m_MeshProgram);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawMeshes(m_Batcher, m_InstanceBuffer, false, true);

    m_Overlay.Build(frame, Vector2(size));
    if (m_Overlay.MissingGlyphCount() > 0 && !m_WarnedGlyphs) {
        Log::Warning("GLRenderer: {} glyphs do not fit their font atlas even after clearing it; not drawn",
                     m_Overlay.MissingGlyphCount());
        m_WarnedGlyphs = true;
    }
    const int quads = m_Overlay.QuadCount();
    m_Stats.overlayQuads = quads;
    if (quads > 0) {
        glBindVertexArray(m_OverlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_OverlayBuffer);
        Stream(GL_ARRAY_BUFFER, m_OverlayCapacity, m_Overlay.Vertices().data(),
               m_Overlay.Vertices().size() * sizeof(OverlayVertex));
        if (quads > m_QuadIndexCapacity) {
            int capacity = std::max(quads * 2, 1024);
            std::vector<uint32_t> indices(static_cast<size_t>(capacity) * 6);
            for (int q = 0; q < capacity; ++q) {
                const uint32_t v = static_cast<uint32_t>(q) * 4;
                const uint32_t pattern[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
                std::copy(pattern, pattern + 6, indices.begin() + q * 6);
            }
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                         indices.data(), GL_STATIC_DRAW);
            m_QuadIndexCapacity = capacity;
        }
        // World quads lie on or near other surfaces; pull them forward a touch so they win.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -2.0f);
        DrawOverlay(true, viewProjection);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    DrawParticles(frame, viewProjection);
    glDisable(GL_DEPTH_TEST);
    if (quads > 0) {
        const Matrix4 pixels = glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y));
        DrawOverlay(false, pixels);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);

    if (m_SceneFramebuffer == 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return; // drawn in the window already
    }
    if (m_SceneColorIsTexture) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_DEPTH_TEST);
        glUseProgram(m_ResolveProgram);
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, m_SceneColor);
        glBindVertexArray(m_EmptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        glActiveTexture(GL_TEXTURE0);
        return;
    }
    // Resolve the multisampled picture, then show it.
    GLuint shown = m_SceneFramebuffer;
    if (m_Samples > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_SceneFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_ResolveFramebuffer);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        shown = m_ResolveFramebuffer;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, shown);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GLRenderer::ReadPixels(PixelImage& out) const {
    if (!m_Ready || m_TargetSize.x <= 0) {
        Log::Error("GLRenderer: no frame has been drawn to read back");
        return false;
    }
    out.Resize(m_TargetSize.x, m_TargetSize.y);
    // Where the last frame's picture is: the resolve target, or the window, or our own target.
    const GLuint drawn = m_ResolveFramebuffer != 0 ? m_ResolveFramebuffer
                         : m_SceneColorIsTexture   ? 0u
                                                   : m_SceneFramebuffer;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawn);
    if (drawn == 0)
        glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_TargetSize.x, m_TargetSize.y, GL_RGBA, GL_UNSIGNED_BYTE, out.Pixels());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    out.FlipVertically();
    return true;
}

bool GLRenderer::ScreenshotWindow(const std::string& path, Vector2Int drawableSize) const {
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
    if (m_Ready)
        glFinish();
}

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
