#pragma once
// Casts its material's "_MainTex" onto the surfaces in front of it like a slide projector
// (a decal: the bus-stop marking, a shadow blob), along the transform's forward.

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace engine {

class Projector final : public Component {
public:
    MaterialPtr material;
    bool orthographic = true;
    float orthographicSize = 2.0f;  ///< half height of the projected area, metres
    float fieldOfViewDeg = 30.0f;   ///< perspective projectors
    float aspectRatio = 1.0f;       ///< width / height
    float nearClip = 0.1f;          ///< metres
    float farClip = 10.0f;          ///< metres

    void OnEnable() override;
    void OnDisable() override;
    /// World to the projector's clip space (GL conventions, as the camera's).
    Mat4 viewProjection() const;
};

}  // namespace engine
