#pragma once
// A view into the scene: perspective or orthographic, drawn in depth order with the other
// enabled cameras, into a rectangle of the window. Turns a screen point into a world ray.
// Matrices are the GL ones: the engine's +Z forward becomes GL's -Z through a Z flip.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  ///< unit length
    Vec3 at(float distance) const { return origin + direction * distance; }
};

class Camera final : public Component {
public:
    enum class Projection { Perspective, Orthographic };
    enum class Clear { Skybox, SolidColor, DepthOnly, Nothing };

    Projection projection = Projection::Perspective;
    float fieldOfViewDeg = 60.0f;   ///< vertical, degrees
    float orthographicSize = 5.0f;  ///< half the view height, metres
    float nearClip = 0.3f;          ///< metres
    float farClip = 1000.0f;        ///< metres
    /// Cameras draw from low depth to high; a higher one draws over a lower one.
    float depth = 0.0f;
    Clear clearFlags = Clear::Skybox;
    Vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    /// Part of the window drawn into: x, y from the bottom-left corner, width, height; 0..1.
    Vec4 rect{0, 0, 1, 1};
    /// Keep a depth texture of this camera's image for its post-process pass.
    bool depthTexture = false;
    /// Full-screen pass over the camera's image: null for none. The pass multiplies the image
    /// by the material's colour, lays "_MainTex" over it (scrolled by "_Speed" texture widths
    /// per 1000 s, its alpha times "_Blend", default 1) and, with a depth texture, mixes in the
    /// colour by "_DepthFog" per metre.
    MaterialPtr postProcess;

    void OnEnable() override;
    void OnDisable() override;

    /// Aspect ratio (width / height) of this camera's rectangle on a screen of that size.
    float aspect(Vec2 screenSize) const;
    /// World to GL eye space (Z flipped), from the transform's position and rotation.
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    /// A ray from the camera through a screen point in window pixels (origin top-left).
    Ray screenPointToRay(Vec2 point, Vec2 screenSize) const;
    /// Uses the engine's current screen size.
    Ray screenPointToRay(Vec2 point) const;
    /// Window pixels (origin top-left) and distance in front of the camera (z, metres).
    Vec3 worldToScreenPoint(const Vec3& world, Vec2 screenSize) const;
};

}  // namespace engine
