#pragma once
// A clear day: the "day" sky, soft blue ambient light, haze and the sun casting shadows.

namespace engine {
class Scene;
}

namespace game {

/// Sets the scene's sky, ambient light and fog, and adds the sun ("Directional Light").
/// `fogDensity` is the haze, per metre (exponential squared).
void addDaylight(engine::Scene& scene, float fogDensity = 0.004f);

}  // namespace game
