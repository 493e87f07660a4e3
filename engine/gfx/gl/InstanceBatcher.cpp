/*
 * Turns a list of mesh instances into one packed array plus batches that index ranges of it. The
 * first pass gives each instance a key and counts the keys, the second turns counts into start
 * positions and emits batches, and the third copies instances into place.
 */
#include "engine/gfx/gl/InstanceBatcher.h"

#include <cmath>
#include <cstring>

namespace Engine {

namespace {

constexpr uint32_t MATERIALS = 3;
constexpr uint32_t INVALID = 0xFFFFFFFFu;

// A NaN channel becomes 0, because fmax returns its other argument.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
}

} // namespace

// Keys run material-major, so every transparent batch comes after every opaque one.
void InstanceBatcher::Build(const std::vector<MeshInstance>& meshes, int meshCount) {
    const uint32_t kinds = static_cast<uint32_t>(meshCount > 0 ? meshCount : 0);
    const uint32_t keyCount = kinds * MATERIALS;
    m_Counts.assign(keyCount, 0);
    m_Keys.resize(meshes.size());
    m_Batches.clear();
    m_Dropped = 0;
    for (size_t i = 0; i < meshes.size(); ++i) {
        const MeshInstance& m = meshes[i];
        uint32_t mesh = static_cast<uint32_t>(m.mesh);
        uint32_t material = static_cast<uint32_t>(m.material);
        // A negative enum value would wrap to a huge number, so this one comparison drops it too.
        if (mesh >= kinds || material >= MATERIALS) {
            m_Keys[i] = INVALID;
            ++m_Dropped;
            continue;
        }
        // With 5 kinds, material 2 and mesh 1 give key 11; below, 11 / 5 is 2 and 11 % 5 is 1.
        uint32_t key = material * kinds + mesh;
        m_Keys[i] = key;
        ++m_Counts[key];
    }
    uint32_t total = 0;
    for (uint32_t key = 0; key < keyCount; ++key) {
        uint32_t count = m_Counts[key];
        if (count > 0) {
            InstanceBatch batch;
            batch.material = static_cast<MeshMaterial>(key / kinds);
            batch.mesh = static_cast<MeshKind>(key % kinds);
            batch.first = static_cast<int>(total);
            batch.count = static_cast<int>(count);
            m_Batches.push_back(batch);
        }
        // Counts of 2, 0, 3 become starts 0, 2, 2.
        m_Counts[key] = total; // from here on: where the key's next instance goes
        total += count;
    }
    m_Instances.resize(total);
    for (size_t i = 0; i < meshes.size(); ++i) {
        if (m_Keys[i] == INVALID)
            continue;
        InstanceData& out = m_Instances[m_Counts[m_Keys[i]]++];
        const MeshInstance& m = meshes[i];
        std::memcpy(out.model, &m.model[0][0], sizeof(out.model));
        out.color[0] = ToByte(m.color.r);
        out.color[1] = ToByte(m.color.g);
        out.color[2] = ToByte(m.color.b);
        out.color[3] = ToByte(m.color.a);
    }
}

} // namespace Engine
