#pragma once
// How a nav mesh is voxelised and which agent size it is baked for. Lengths in metres, slope in degrees.
namespace Engine {

struct NavMeshBuildSettings {
    float cellSize = 0.2f;   // horizontal voxel size: smaller is finer and slower
    float cellHeight = 0.1f; // vertical voxel size
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f; // highest step an agent walks up
    float agentMaxSlope = 45.0f;
    int tileSize = 128; // cells per tile side; a ground wider than this is split into tiles
};

} // namespace Engine
