#pragma once
// The weather as it lies on the ground: under snow the ground's cover and rock turn white, the
// road stays a trodden track of slush and the tree crowns are frosted; in rain the ground and
// the crowns darken and the ground takes a wet shine. It watches the level's rain and snow
// objects (switched by the environment component and its buttons) and lays the weather over
// the active level's ground and trees whenever it changes.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/material.h"
#include "engine/render/textures.h"
#include "scenes/environment_look.h"

namespace game {

class LevelWorld;

/// The three ground textures of the terrain material: cover (grass, sand), rock, road.
struct GroundTextures {
    engine::textures::TexturePtr cover, rock, road;
};

/// The environment's ground as it looks dry.
GroundTextures groundTextures(const EnvironmentLook& look);
/// The same ground under snow: white cover, rock with snow in its hollows, a trodden track.
GroundTextures snowTextures(const EnvironmentLook& look);

class GroundWeather final : public engine::Component {
public:
    enum class Cover { Dry, Wet, Snow };

    std::vector<engine::Handle<engine::GameObject>>
        rain;  ///< while any is active, the ground is wet
    std::vector<engine::Handle<engine::GameObject>>
        snow;                     ///< while any is active, the ground is snowed over
    EnvironmentLook look;         ///< the level's environment, for its snow textures
    float wetShade = 0.62f;       ///< the wet ground's brightness against the dry
    float wetSmoothness = 0.45f;  ///< the wet ground's shine
    float frost = 0.7f;           ///< share of white in snowed-over crowns
    /// Snow gives back more light than the dry ground under the same overcast sky; by night it
    /// stays as dim as the rest of the ground.
    float snowShade = 1.3f;
    float nightSnowShade = 0.7f;

    /// What lies on the ground now.
    Cover cover() const { return cover_; }
    void Start() override;
    void LateUpdate() override;

private:
    void apply(LevelWorld& world, Cover c, bool night);
    engine::Handle<LevelWorld> world_;
    Cover cover_ = Cover::Dry;
    bool applied_ = false;
    bool night_ = false;
    std::vector<engine::Vec4> leafColours_;
    GroundTextures dry_, snowy_;
};

}  // namespace game
