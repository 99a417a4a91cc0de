#pragma once
// How the navigation mesh is built: the agent it is made for and the voxel
// grid Recast works on. The defaults suit the game's walkers (monsters of up
// to 1.8 m and 0.4 m radius) on levels of a few hundred metres. Recast's
// surface floats up to about three cells above the ground (it rounds spans up
// and lifts its detail mesh by a cell), hence the fine 0.1 m cell height.
#include <cstdint>

#include "platform/physics/LayerMask.h"

namespace kestrow {

struct NavMeshSettings {
    float agentRadius = 0.4f;
    float agentHeight = 1.8f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45;  // degrees
    float cellSize = 0.3f;
    float cellHeight = 0.1f;
    // Geometry on these layers (static, non-trigger, navigationStatic colliders)
    // is walked on or walked around.
    int32_t layerMask = ~((1 << LayerMask::kIgnoreRaycast) | (1 << LayerMask::kPlayer) |
                          (1 << LayerMask::kMonster) | (1 << LayerMask::kWeapon) |
                          (1 << LayerMask::kProjectile) | (1 << LayerMask::kUI));
    // The most nodes one path search visits (see NavMesh::SetSearchBudget): a bigger
    // budget finds long detours, a smaller one bounds what one monster's search costs
    // the frame.
    int searchBudget = 4096;
};

}  // namespace kestrow
