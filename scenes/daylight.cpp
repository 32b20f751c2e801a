/*
 * Sets the scene-wide sky, ambient light and fog, then adds one directional light as the sun; a
 * second call overwrites the settings but adds another sun.
 */
#include "scenes/daylight.h"

#include "engine/core/engine.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/render_world.h"

namespace game {

void addDaylight(engine::Scene& s, float fogDensity) {
    auto& world = s.service<engine::RenderWorld>();
    world.settings.skybox = s.engine().resources().load<engine::Material>("day");
    if (!world.settings.skybox)  // scenes built without the built-in resources (tests)
        world.settings.skybox =
            engine::Material::make("day", {1, 1, 1, 1}, engine::Material::Shading::Sky);
    world.settings.ambientLight = {0.42f, 0.45f, 0.52f, 1};
    world.settings.fog = true;
    world.settings.fogColor = {0.70f, 0.80f, 0.92f, 1};
    // With exponential squared fog, 0.004 leaves about 37% of a surface's own colour at 250 m,
    // since (0.004 * 250)^2 = 1.
    world.settings.fogDensity = fogDensity;

    auto& sun = s.CreateGameObject("Directional Light");
    // Only the rotation is set, as a directional light has no use for a position.
    sun.transform().setEulerAngles({42, 35, 0});
    auto& light = sun.AddComponent<engine::Light>();
    light.type = engine::Light::Type::Directional;
    light.color = {1, 0.96f, 0.88f, 1};
    light.intensity = 1.0f;
    light.shadows = true;
}

}  // namespace game
