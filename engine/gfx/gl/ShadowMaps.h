#pragma once
// The sun's depth maps. Casters known from frame to frame (by id) that have kept their place for
// half a second stand still: they are drawn into a map of their own only when one of them or the
// sun's view changes, and the moving casters are drawn each frame over a copy of it. Both maps are
// made at their first use, since the first frames of a game often cast no shadow.
#include "engine/gfx/RenderFrame.h"
#include "engine/gfx/gl/InstanceBatcher.h"

#include <cstdint>
#include <vector>

namespace Engine {

class GpuMeshes;
class ProgramCache;
struct RenderStats;

class ShadowMaps {
public:
    // Needs a current GL context: the depth program and the caster buffers. False when the program
    // does not build.
    bool Create(const ProgramCache& programs);
    void Destroy();
    // Drops both maps, to be made again at their first use at this size (in texels) and depth (16
    // or 24 bits), and forgets that a map could not be made.
    void Reset(int size, int depthBits);
    int Size() const { return m_Size; }

    // The sun's view of a square around the shadow centre, moved in whole texels so shadow edges
    // do not crawl while the centre follows the camera; texelWorld is a texel's size in the world.
    Matrix4 SunView(const RenderEnvironment& environment, float& texelWorld) const;

    // This frame's casters, each drawn as mesh `drawnAs` (a plainer stand-in, or its own).
    void BeginCasters();
    void AddCaster(const MeshInstance& caster, MeshKind drawnAs);
    // meshCount: every mesh a caster can be drawn as.
    void EndCasters(int meshCount);
    int MovingCount() const { return static_cast<int>(m_Moving.size()); }
    int StillCount() const { return static_cast<int>(m_Still.size()); }

    // Brings the maps up to date for this frame's casters and the sun's view, drawing only what
    // changed. False when the frame casts no shadow: shadows off, no caster, or no map could be
    // made (an error line once; no shadows from then on, until Reset).
    bool Draw(const RenderEnvironment& environment, const Matrix4& lightViewProjection,
              const GpuMeshes& meshes, RenderStats& stats);
    // The depth texture the lit meshes compare with (after Draw).
    unsigned Map() const { return m_Map; }

private:
    struct Target {
        unsigned texture = 0, framebuffer = 0;
        unsigned instanceBuffer = 0;
        size_t capacity = 0;
        InstanceBatcher batcher;
        uint64_t hash = 0;
        bool valid = false;
    };
    // Makes a map if it does not exist yet; false when it cannot be drawn into.
    bool Ensure(Target& target);
    void DrawCasters(Target& target, const GpuMeshes& meshes, const Matrix4& lightViewProjection, bool clear,
                     RenderStats& stats);
    void DestroyMaps();

    unsigned m_Program = 0;
    int m_MatrixUniform = -1;
    int m_Size = 2048;
    int m_DepthBits = 24;
    bool m_Failed = false;
    unsigned m_Map = 0;
    Target m_All;   // every caster: the still ones copied in, the moving ones drawn over them
    Target m_Fixed; // the casters that stand still
    std::vector<MeshInstance> m_Moving, m_Still;
    // Each caster's placement and for how many frames it has kept it: the last frame's casters by
    // id (a caster missing from a frame starts over), and this frame's, made next to them.
    struct Track {
        uint32_t id = 0;
        uint32_t stillFrames = 0;
        uint64_t placement = 0;
    };
    std::vector<Track> m_Tracks, m_NewTracks;
};

} // namespace Engine
