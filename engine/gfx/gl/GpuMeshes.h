#pragma once
// The meshes on the GPU: the built-in kinds, those added at run time and plainer stand-ins for
// the curved ones, each drawn instanced from a buffer of InstanceData.
#include "engine/gfx/MeshData.h"
#include "engine/gfx/RenderFrame.h"
#include "engine/gfx/gl/InstanceBatcher.h"

#include <vector>

namespace Engine {

struct RenderStats;

class GpuMeshes {
public:
    struct Mesh {
        unsigned vao = 0, vertexBuffer = 0, indexBuffer = 0;
        int indexCount = 0;
        bool closed = true;
        float radius = 0.0f; // of a sphere about the origin holding every vertex
        // A plainer stand-in (an index past the public meshes, -1 for none) and the size, in mesh
        // units, of the detail it drops.
        int plainer = -1;
        float detail = 0.0f;
    };

    // Needs a current GL context: uploads every MeshKind and the stand-ins.
    void CreateBuiltIn();
    void Destroy();
    bool Empty() const { return m_Meshes.empty(); }

    MeshKind Create(const MeshData& mesh);
    // The public meshes (MeshKind values); the stand-ins follow them, drawn as index Count() + i.
    int Count() const { return static_cast<int>(m_Meshes.size()); }
    int CountWithStandIns() const { return static_cast<int>(m_Meshes.size() + m_Plain.size()); }
    const Mesh& At(int index) const;

    // One instanced draw per batch of `batcher`, its instances read from `buffer`, with the
    // current program. A depth pass draws every batch as it is.
    void DrawDepth(const InstanceBatcher& batcher, unsigned buffer, RenderStats& stats) const;
    // The lit pass draws the batches whose transparency is `transparent`, tells the program
    // (its uniform `unlitUniform`) which are unlit and culls the backs of closed meshes.
    void DrawLit(const InstanceBatcher& batcher, unsigned buffer, RenderStats& stats, int unlitUniform,
                 bool transparent) const;

private:
    void Draw(const InstanceBatcher& batcher, unsigned buffer, RenderStats& stats, bool lit, int unlitUniform,
              bool transparent) const;
    static Mesh Upload(const MeshData& data);

    std::vector<Mesh> m_Meshes;
    std::vector<Mesh> m_Plain; // stand-ins
};

} // namespace Engine
