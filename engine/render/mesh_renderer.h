#pragma once
// Draws a shared mesh with a shared material at the object's transform. Far away it may draw
// coarser meshes of the same shape (its levels of detail) or, past its own draw distance,
// nothing at all.

#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

/// A coarser mesh drawn from `fromM` metres on (scaled by the quality's level-of-detail scale).
struct MeshLod {
    MeshPtr mesh;
    float fromM = 0;
};

class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr m, MaterialPtr mat) : mesh(std::move(m)), material(std::move(mat)) {}

    MeshPtr mesh;
    /// Shared: changing it changes every renderer holding the same material.
    MaterialPtr material;
    bool castShadows = true;
    bool receiveShadows = true;
    /// Coarser stand-ins for `mesh`, nearest first (their fromM rising); empty: always `mesh`.
    std::vector<MeshLod> lods;
    /// Metres a level change waits for past its switching distance, so a camera hovering at
    /// the switch does not flip between two meshes every frame.
    float lodHysteresisM = 10.0f;
    /// Metres (scaled by the quality's detail distance) beyond which it is not drawn; 0: as far
    /// as the camera sees.
    float drawDistanceM = 0.0f;
    /// Drawn out to the camera's far clip whatever the quality's draw distance: a landmark that
    /// must be seen from far off.
    bool landmark = false;
    /// The level drawn last: 0 is `mesh`, k is lods[k - 1]. Kept by the renderer.
    int lodLevel = 0;

    /// The level to draw at `distance` metres from the camera, given the level drawn last; moves
    /// lodLevel there. `scale` stretches every switching distance.
    int selectLod(float distance, float scale = 1.0f);
    /// The mesh of a level (0: `mesh`).
    const MeshPtr& meshOfLevel(int level) const {
        return level <= 0 || lods.empty()
                   ? mesh
                   : lods[size_t(std::min<int>(level, int(lods.size())) - 1)].mesh;
    }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
