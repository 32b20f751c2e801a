#pragma once
// The snow camera: runs every frame of its camera's image through the snow material
// `blitmat` (falling flakes, moving at `updateSpeed`), except the very first frame, which goes
// through `white`. Its orthographic view is sized by the snow surface's x scale.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/material.h"

namespace engine {
class Camera;
}

namespace game {

class Snow final : public engine::Component {
public:
    engine::Handle<engine::GameObject> snowPlane;  ///< its x scale sizes the camera view
    engine::MaterialPtr blitmat;                   ///< every frame after the first; reads "_Speed"
    engine::MaterialPtr white;                     ///< the first frame only
    float updateSpeed = 100.0f;          ///< passed to "_Speed" every frame; 100 when created
    engine::Handle<engine::Camera> cam;  ///< own camera, taken on the first frame
    bool backgroundset = false;          ///< true once the first frame was processed

    void Awake() override;
    void Start() override;
    /// Picks the pass for the frame about to be drawn (the camera applies it to its image).
    void LateUpdate() override;
};

}  // namespace game
