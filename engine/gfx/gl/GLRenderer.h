#pragma once
// Draws a RenderFrame with OpenGL 3.3 core (or OpenGL ES 3.0): instanced meshes lit by a sun with
// soft shadows and sky light, world sprites and text, particles, screen UI and a fade. The frame
// is drawn multisampled into the renderer's own framebuffer, then shown in the window's; the last
// frame can be read back or saved as PNG. Render is a list of passes, each a part of its own:
// ShadowMaps, the mesh passes over GpuMeshes, OverlayPass, and RenderTargets for the resolve.
#include "engine/gfx/MeshData.h"
#include "engine/gfx/QualityTier.h"
#include "engine/gfx/RenderFrame.h"
#include "engine/gfx/gl/GpuMeshes.h"
#include "engine/gfx/gl/InstanceBatcher.h"
#include "engine/gfx/gl/OverlayPass.h"
#include "engine/gfx/gl/ProgramCache.h"
#include "engine/gfx/gl/RenderTargets.h"
#include "engine/gfx/gl/ShadowMaps.h"
#include "engine/gfx/gl/TextureCache.h"

#include <string>
#include <vector>

namespace Engine {

class PixelImage;

struct RendererSettings {
    QualityTier tier = QualityTier::High;
    int msaaSamples = 4; // 0 turns multisampling off
    int shadowMapSize = 2048;
    int shadowTaps = 4;       // filtered depth comparisons per shaded pixel: 4 (a soft edge) or 1
    int shadowDepthBits = 24; // 16 or 24: a 16-bit map takes half the memory
    // A rounded edge or curve narrower than this many pixels on screen is drawn with a plainer
    // mesh; 0 keeps every mesh at full detail.
    float detailPixels = 0.0f;
    bool effects = true; // sheen and rim light on lit meshes
    // Where built shader programs are kept between runs, when the driver can hand them out; empty
    // builds every program from source.
    std::string programCacheFolder;

    static RendererSettings ForTier(QualityTier tier);
};

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int shadowCasters = 0; // drawn into a shadow map this frame (0 when the kept maps served)
    int culled = 0;        // instances outside the view
    bool shadowMapRedrawn = false;
    bool stillShadowMapRedrawn = false; // the map of casters that stand still
    int triangles = 0;
    int overlayQuads = 0;
    int particles = 0;
};

class GLRenderer {
public:
    GLRenderer() = default;
    ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // Needs a current GL context (Window::Create makes one). False with an error line when a
    // shader does not build or the GL version is too old.
    bool Initialize(const RendererSettings& settings = {});
    void Shutdown();
    // The tier for the current context's GL renderer (needs a current context).
    static QualityTier DetectTier();
    // Switches tier while running: programs, shadow map and framebuffers are remade as needed.
    // False, keeping the old tier, when the new one cannot be built.
    bool SetTier(QualityTier tier);
    QualityTier Tier() const { return m_Settings.tier; }
    const RendererSettings& Settings() const { return m_Settings; }
    bool IsInitialized() const { return m_Ready; }
    bool IsOpenGLES() const { return m_ES; }

    // Draws the frame at the drawable's size in pixels and shows it in the default framebuffer;
    // the caller swaps buffers. Without multisampling it draws straight into the default
    // framebuffer when that has a depth buffer (a copy less per frame, and one less render target).
    void Render(const RenderFrame& frame, Vector2Int drawableSize);
    // The last frame drawn, top row first (before the buffers are swapped).
    bool ReadPixels(PixelImage& out) const;
    // Writes the window's back buffer (the frame with overlays drawn after Render) as PNG.
    bool ScreenshotWindow(const std::string& path, Vector2Int drawableSize) const;
    bool Screenshot(const std::string& path) const;
    // Waits until the GPU has finished every command given so far (benchmarks time whole frames).
    void Finish() const;

    // Uploads the atlas's pages now rather than at the next frame, so their pixels can go sooner.
    void UploadSprites(const SpriteAtlas& atlas) { m_Textures.Sync(&atlas); }
    // Whether every page of the atlas, as it is now, has been uploaded (its pixels may then go).
    bool HoldsSprites(const SpriteAtlas& atlas) const { return m_Textures.Holds(atlas); }

    // Adds a mesh kind for MeshInstance::mesh.
    MeshKind CreateMesh(const MeshData& mesh) { return m_Meshes.Create(mesh); }
    int MeshCount() const { return m_Meshes.Count(); }

    const RenderStats& Stats() const { return m_Stats; }
    int MsaaSamples() const { return m_Targets.Samples(); }

private:
    struct MeshUniforms {
        int viewProjection, lightViewProjection, normalOffset, unlit, lightDirection, lightColor, ambientSky,
            ambientGround, cameraPosition, shadowsOn, shadowMap, shadowTexel, shadowDepthTexel,
            shadowSoftness, shadowStrength, fogColor, fog;
    };

    // The lit mesh program for the current tier; false when it does not build.
    bool BuildMeshProgram();
    // Drops the shadow maps; each is made at its first use, at the tier's size.
    void ResetShadowMaps();

    // The passes of a frame, in the order Render runs them.
    // Culls the frame's meshes against the view and the sun's reach, picks plainer meshes where
    // detail would not show, sorts what is seen near to far, batches it and hands the casters to
    // the shadow maps.
    void PrepareInstances(const RenderFrame& frame, const Matrix4& viewProjection,
                          const Matrix4& lightViewProjection, Vector2Int size);
    void UploadInstances(const RenderFrame& frame);
    void BeginPasses();
    void DrawOpaqueMeshes(const RenderFrame& frame, const Matrix4& viewProjection,
                          const Matrix4& lightViewProjection, float texelWorld, bool shadows,
                          Vector2Int size);
    void DrawBackground(const RenderEnvironment& environment);
    void DrawTransparentMeshes();
    void DrawOverlayAndParticles(const RenderFrame& frame, const Matrix4& viewProjection, Vector2Int size);

    void SetMeshUniforms(const RenderFrame& frame, const Matrix4& viewProjection,
                         const Matrix4& lightViewProjection, float normalOffset, bool shadows);
    void DrawParticles(const RenderFrame& frame, const Matrix4& viewProjection);

    bool m_Created = false; // GL objects may exist: Shutdown has work to do
    bool m_Ready = false;
    bool m_ES = false;
    RendererSettings m_Settings;
    RenderStats m_Stats;

    ProgramCache m_Programs;
    GpuMeshes m_Meshes;
    ShadowMaps m_Shadows;
    TextureCache m_Textures;
    OverlayPass m_Overlay;
    RenderTargets m_Targets;

    unsigned m_MeshProgram = 0, m_BackgroundProgram = 0, m_ParticleProgram = 0;
    MeshUniforms m_MeshUniforms{};
    int m_BackgroundTop = -1, m_BackgroundBottom = -1, m_ParticleViewProjection = -1, m_ParticleRight = -1,
        m_ParticleUp = -1;

    unsigned m_InstanceBuffer = 0;
    size_t m_InstanceCapacity = 0;
    std::vector<MeshInstance> m_Seen;
    std::vector<std::pair<float, uint32_t>> m_SeenOrder;
    std::vector<MeshInstance> m_SeenSorted;
    InstanceBatcher m_Batcher;
    int m_Dropped = 0;

    struct ParticleData {
        float placement[4];
        uint8_t color[4];
        float texRect[4];
        float spin[2];
    };
    unsigned m_ParticleVao = 0, m_CornerBuffer = 0, m_ParticleBuffer = 0;
    size_t m_ParticleCapacity = 0;
    std::vector<ParticleData> m_ParticleData;
    std::vector<std::pair<float, uint32_t>> m_ParticleOrder;
    std::vector<int> m_ParticlePages;

    unsigned m_EmptyVao = 0; // the sky's and the resolve's screen-covering triangle
    bool m_WarnedDropped = false;
};

} // namespace Engine
