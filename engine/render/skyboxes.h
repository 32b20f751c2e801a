#pragma once
// The built-in skybox materials, loaded by name: "day" (blue gradient with the sun), "night"
// (dark blue with stars and the moon where the sun would be) and "cloud" (overcast grey).

namespace engine {

class Resources;

/// Adds the three skybox materials to the built-in resources.
void addSkyboxResources(Resources& resources);

}  // namespace engine
