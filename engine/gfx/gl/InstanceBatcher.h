#pragma once
// Groups a frame's mesh instances into batches of one mesh and material, in linear time (a stable
// counting sort: within a batch, instances keep the order they came in), so each batch is one
// instanced draw. Buffers are reused between frames.
#include "engine/gfx/RenderFrame.h"

#include <cstdint>
#include <vector>

namespace Engine {

struct InstanceData {
    float model[16];
    uint8_t color[4];
};

struct InstanceBatch {
    MeshKind mesh = MeshKind::Cube;
    MeshMaterial material = MeshMaterial::Lit;
    int first = 0; // into Instances()
    int count = 0;
};

class InstanceBatcher {
public:
    // meshCount: how many mesh kinds exist; instances of unknown meshes are dropped.
    void Build(const std::vector<MeshInstance>& meshes, int meshCount);

    const std::vector<InstanceData>& Instances() const { return m_Instances; }
    // In order: opaque (lit, unlit) batches first, then transparent ones.
    const std::vector<InstanceBatch>& Batches() const { return m_Batches; }
    // Instances whose mesh or material does not exist; they are not drawn.
    int DroppedCount() const { return m_Dropped; }

private:
    std::vector<uint32_t> m_Counts;
    std::vector<uint32_t> m_Keys;
    std::vector<InstanceData> m_Instances;
    std::vector<InstanceBatch> m_Batches;
    int m_Dropped = 0;
};

} // namespace Engine
