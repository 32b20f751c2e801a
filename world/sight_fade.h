#pragma once
// Keeps the bus in sight through what nothing stops the camera at: a small drawn object with
// no solid of its own (a tree's crown, a sign, a lamp's head) that stands between the driving
// camera and the bus, or round the camera itself, is drawn see-through while it is in the way.
// Solid things are the camera rig's business: it moves the camera in front of them. Swaps the
// material of each renderer it fades for a see-through copy, and back.

#include <unordered_map>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {
class MeshRenderer;
class VehicleCameraRig;
}  // namespace engine

namespace game {

class SightFade final : public engine::Component {
public:
    /// The driving camera: its followed bus is kept in sight, from where it stands now.
    engine::Handle<engine::VehicleCameraRig> rig;
    /// Share of its own opacity a faded object keeps.
    float fadedAlpha = 0.25f;
    /// Metres: objects whose bounds are larger than this across (the ground, the road) are
    /// never faded.
    float maxSizeM = 40.0f;
    /// Metres: how thick the lines of sight from the camera to the bus are.
    float sightRadiusM = 0.5f;

    void LateUpdate() override;
    void OnDisable() override;

    /// Whether the renderer is drawn see-through now.
    bool isFaded(const engine::MeshRenderer& renderer) const;

private:
    engine::MaterialPtr fadedCopy(const engine::MaterialPtr& original);
    void restoreAll();
    /// Renderer -> the material it had before it was faded.
    std::unordered_map<engine::MeshRenderer*, engine::MaterialPtr> faded_;
    /// Material -> its see-through copy.
    std::unordered_map<const engine::Material*, engine::MaterialPtr> copies_;
    /// Mesh -> its bounds, worked out once.
    std::unordered_map<const engine::Mesh*, engine::Bounds> bounds_;
};

}  // namespace game
