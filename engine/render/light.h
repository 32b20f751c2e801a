#pragma once
// A light source: the sun (directional, along the transform's forward), a lamp (point) or a
// headlight (spot, along forward). Only the sun casts shadows.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Light final : public Component {
public:
    enum class Type { Directional, Point, Spot };

    Type type = Type::Point;
    Vec4 color{1, 1, 1, 1};      ///< linear 0..1
    float intensity = 1.0f;      ///< multiplier on colour
    float range = 10.0f;         ///< metres, point and spot lights
    float spotAngleDeg = 45.0f;  ///< full cone angle, degrees
    bool shadows = false;        ///< directional lights only, at the quality's resolution

    void OnEnable() override;
    void OnDisable() override;
    Vec3 direction() const;
};

}  // namespace engine
