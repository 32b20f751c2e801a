#pragma once
// The scene's look around the objects: ambient light, distance fog and the skybox material.
// Weather and time of day change these while the level runs.

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {

class Light;

struct RenderSettings {
    /// Light reaching every surface from all around, linear 0..1 per channel.
    Vec4 ambientLight{0.45f, 0.47f, 0.52f, 1.0f};
    /// Multiplier on the ambient light (a night sky gives little of it back).
    float ambientIntensity = 1.0f;
    bool fog = false;
    Vec4 fogColor{0.6f, 0.65f, 0.7f, 1.0f};
    /// Exponential-squared fog density, per metre (0.01: half the colour gone at ~83 m).
    float fogDensity = 0.01f;
    /// Sky drawn behind everything by cameras that clear to the skybox; null: the camera's
    /// background colour.
    MaterialPtr skybox;
    /// The light that casts the sun shadow; null: the brightest directional light.
    Handle<Light> sun;
};

}  // namespace engine
