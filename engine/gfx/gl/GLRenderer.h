#pragma once
// Draws a RenderFrame with OpenGL 3.3 core (or OpenGL ES 3.0): instanced meshes lit by a sun with
// soft shadows and sky light, world sprites and text, particles, screen UI and a fade. The frame
// is drawn multisampled into the renderer's own framebuffer, then shown in the window's; the last
// frame can be read back or saved as PNG.
#include "engine/gfx/MeshData.h"
#include "engine/gfx/QualityTier.h"
#include "engine/gfx/RenderFrame.h"
#include "engine/gfx/gl/InstanceBatcher.h"
#include "engine/gfx/gl/OverlayBuilder.h"

#include <string>
#include <string_view>
#include <unordered_map>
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
    void UploadSprites(const SpriteAtlas& atlas) { SyncSprites(&atlas); }
    // Whether every page of the atlas, as it is now, has been uploaded (its pixels may then go).
    bool HoldsSprites(const SpriteAtlas& atlas) const;

    // Adds a mesh kind for MeshInstance::mesh.
    MeshKind CreateMesh(const MeshData& mesh);
    int MeshCount() const { return static_cast<int>(m_Meshes.size()); }

    const RenderStats& Stats() const { return m_Stats; }
    int MsaaSamples() const { return m_Samples; }

private:
    struct GpuMesh {
        unsigned vao = 0, vertexBuffer = 0, indexBuffer = 0;
        int indexCount = 0;
        bool closed = true;
        float radius = 0.0f; // of a sphere about the origin holding every vertex
        // A plainer stand-in (an index past the public meshes, -1 for none) and the size, in mesh
        // units, of the detail it drops.
        int plainer = -1;
        float detail = 0.0f;
    };
    struct CachedTexture {
        unsigned id = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
    };
    struct MeshUniforms {
        int viewProjection, lightViewProjection, normalOffset, unlit, lightDirection, lightColor, ambientSky,
            ambientGround, cameraPosition, shadowsOn, shadowMap, shadowTexel, shadowDepthTexel,
            shadowSoftness, shadowStrength, fogColor, fog;
    };

    // Builds a program from one vertex and one fragment source of Shaders.h, with `defines` after
    // the version header; 0 on failure.
    unsigned BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                          const std::string& defines = {}) const;
    // A program from the cache folder for this exact source and driver; 0 when there is none or
    // it is unusable (logged and removed).
    unsigned LoadCachedProgram(const std::string& path, uint64_t key) const;
    void StoreCachedProgram(const std::string& path, uint64_t key, unsigned program) const;
    // The lit mesh program for the current tier; false when it does not build.
    bool BuildMeshProgram();
    // Drops the shadow maps; each is made at its first use, at the tier's size.
    void ResetShadowMaps();
    // Makes one shadow map if it does not exist yet; false when it cannot be drawn into.
    bool EnsureShadowMap(unsigned& texture, unsigned& framebuffer);
    // Draws the batcher's casters into `framebuffer`, cleared first or drawn over what it holds.
    void DrawShadowCasters(unsigned framebuffer, const InstanceBatcher& batcher, unsigned buffer,
                           size_t& capacity, const Matrix4& lightViewProjection, bool clear);
    void DestroyShadowMap();
    GpuMesh UploadMesh(const MeshData& data) const;
    const GpuMesh& MeshAt(int index) const;
    // Culls the frame's meshes against the view and the sun's reach, picks plainer meshes where
    // detail would not show, sorts what is seen near to far and batches both lists.
    void PrepareInstances(const RenderFrame& frame, const Matrix4& viewProjection,
                          const Matrix4& lightViewProjection, Vector2Int size);
    bool CreateTargets(Vector2Int size);
    bool EnsureResolveProgram();
    bool DefaultFramebufferHasDepth() const;
    void DestroyTargets();
    void SyncSprites(const SpriteAtlas* atlas);
    void UploadMipmaps(const uint8_t* pixels, int width, int height);
    unsigned GlyphTexture(const GlyphAtlas& atlas);
    unsigned SpritePageTexture(int page) const;
    void DrawMeshes(const InstanceBatcher& batcher, unsigned buffer, bool shadowPass, bool transparent);
    void SetMeshUniforms(const RenderFrame& frame, const Matrix4& viewProjection,
                         const Matrix4& lightViewProjection, float normalOffset, bool shadows);
    void DrawBackground(const RenderEnvironment& environment);
    void DrawOverlay(bool world, const Matrix4& matrix);
    void DrawParticles(const RenderFrame& frame, const Matrix4& viewProjection);
    Matrix4 ShadowMatrix(const RenderEnvironment& environment, float& texelWorld) const;
    void BindInstances(const GpuMesh& mesh, unsigned buffer, int first);

    bool m_Ready = false;
    bool m_ES = false;
    bool m_BinariesOffered = false; // the driver can hand out and take back program binaries
    bool m_TextureStorage = false;  // glTexStorage2D: a texture's levels made at once
    RendererSettings m_Settings;
    RenderStats m_Stats;

    unsigned m_MeshProgram = 0, m_ShadowProgram = 0, m_BackgroundProgram = 0, m_OverlayProgram = 0,
             m_ParticleProgram = 0;
    // Averages the multisampled picture into the window; made with the first multisampled target,
    // for its sample count (0 where the context cannot).
    unsigned m_ResolveProgram = 0;
    int m_ResolveProgramSamples = 0;
    MeshUniforms m_MeshUniforms{};
    int m_ShadowMatrixUniform = -1, m_BackgroundTop = -1, m_BackgroundBottom = -1, m_OverlayMatrix = -1,
        m_ParticleViewProjection = -1, m_ParticleRight = -1, m_ParticleUp = -1;

    std::vector<GpuMesh> m_Meshes;
    std::vector<GpuMesh> m_PlainMeshes; // stand-ins, drawn as mesh index m_Meshes.size() + i
    unsigned m_InstanceBuffer = 0, m_ShadowInstanceBuffer = 0;
    size_t m_InstanceCapacity = 0, m_ShadowInstanceCapacity = 0;
    std::vector<MeshInstance> m_Seen, m_Casters, m_StillCasters;
    // Each caster's placement and for how many frames it has kept it: the last frame's casters
    // by id (a caster missing from a frame starts over), and this frame's, made next to them.
    struct CasterTrack {
        uint32_t id = 0;
        uint32_t stillFrames = 0;
        uint64_t placement = 0;
    };
    std::vector<CasterTrack> m_Tracks, m_NewTracks;
    std::vector<std::pair<float, uint32_t>> m_SeenOrder;
    std::vector<MeshInstance> m_SeenSorted;
    InstanceBatcher m_Batcher, m_ShadowBatcher;
    int m_Dropped = 0;
    // The shadow map is kept while the casters and the sun's view stay as they were; casters that
    // stand still are drawn into a map of their own, copied under the moving ones.
    uint64_t m_ShadowHash = 0, m_StillHash = 0;
    bool m_ShadowValid = false, m_StillValid = false;
    bool m_ShadowMapFailed = false; // a map could not be drawn into: no shadows from then on
    unsigned m_StillFramebuffer = 0, m_StillTexture = 0;
    unsigned m_StillInstanceBuffer = 0;
    size_t m_StillInstanceCapacity = 0;
    InstanceBatcher m_StillBatcher;

    unsigned m_OverlayVao = 0, m_OverlayBuffer = 0, m_QuadIndexBuffer = 0;
    size_t m_OverlayCapacity = 0;
    int m_QuadIndexCapacity = 0;
    OverlayBuilder m_Overlay;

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

    unsigned m_EmptyVao = 0;
    unsigned m_WhiteTexture = 0, m_BlankGlyphTexture = 0;
    unsigned m_ShadowFramebuffer = 0, m_ShadowTexture = 0;
    // 0 while drawing straight into the default framebuffer. A multisampled colour target is a
    // texture the resolve program reads; where that cannot be, a renderbuffer that is blitted into
    // the single-sampled resolve target and copied from there.
    unsigned m_SceneFramebuffer = 0, m_SceneColor = 0, m_SceneDepth = 0;
    bool m_SceneColorIsTexture = false;
    unsigned m_ResolveFramebuffer = 0, m_ResolveColor = 0;
    Vector2Int m_TargetSize{0, 0};
    Vector2Int m_FailedSize{0, 0}; // a size the framebuffer could not be made at; not retried
    int m_Samples = 0;

    uint32_t m_SpriteSerial = 0;
    std::vector<CachedTexture> m_SpritePages;
    std::unordered_map<uint32_t, CachedTexture> m_GlyphTextures;
    bool m_WarnedDropped = false;
    bool m_WarnedGlyphs = false;
};

} // namespace Engine
