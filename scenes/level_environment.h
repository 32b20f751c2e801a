#pragma once
// Weather and time of day for a driving level: the day lighting group (the sun) and the night
// and overcast group (moonlight and the street lamps along the road), rain and snow that
// follow the camera and stop at roofs and the ground, the snow camera, thunder with its
// lightning, the night, rain and thunder sounds, the blinking route arrows, tyre grip by
// weather, and the camera's line of sight and framing. The environment component applies the
// stored settings on its first frame.

#include <functional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "scenes/environment_look.h"

namespace engine {
class Image;
class RectTransform;
class VehicleCameraRig;
}  // namespace engine

namespace game {

class GroundWeather;
class SettingScript;
class WeatherGrip;
struct BusParts;
struct GameplayHud;
struct LevelLayout;
struct TerrainData;

struct LevelEnvironment {
    engine::Handle<SettingScript> settings;       ///< on "Environment"
    engine::Handle<engine::GameObject> lights;    ///< "Lights": the sun
    engine::Handle<engine::GameObject> spotliht;  ///< "spotliht": moonlight and street lamps
    std::vector<engine::Handle<engine::GameObject>> rain;  ///< "RainFall"
    std::vector<engine::Handle<engine::GameObject>> snow;  ///< "SnowFall", "SnowCamera"
    engine::Handle<engine::GameObject> sounds;  ///< "LevelSounds": night, rain and thunder
    engine::MaterialPtr arrows;                 ///< shared by the route's arrow boards
    engine::Handle<WeatherGrip> grip;
    engine::Handle<GroundWeather> ground;  ///< snow and rain on the ground and the trees
    int streetLamps = 0;
};

/// The share of a window's height from its top down to the lower edge of the HUD's top strip.
std::function<float(engine::Vec2)> hudCoveredTop(engine::RectTransform* topBand);
/// The share of a window's height from its bottom up to the top of the speed dial.
std::function<float(engine::Vec2)> hudCoveredBottom(engine::Image* speedDial);

/// Points the rig's line of sight at the scene's physics (a sphere cast from the followed
/// point, the bus itself ignored) and frames the bus below `topBand` (the HUD's top strip) and,
/// with a speed dial, above the dial.
void setUpCameraSight(engine::Scene& scene, engine::VehicleCameraRig& rig, engine::Image* speedDial,
                      engine::RectTransform* topBand = nullptr);

/// Builds the environment of the level `layout` on `terrain` for `buses` in the look `look`
/// (its day sky and haze, the weather on its ground), pointing the rig's line of sight at the
/// scene's physics and its framing at the HUD's speed dial.
LevelEnvironment buildLevelEnvironment(engine::Scene& scene, const LevelLayout& layout,
                                       const TerrainData& terrain,
                                       const std::vector<BusParts>& buses,
                                       engine::VehicleCameraRig& rig, const GameplayHud& hud,
                                       const EnvironmentLook& look = {});

}  // namespace game
