#pragma once
// "Demo": a hillside with a road, a bus at a stop, trees, rocks, a fence, a level crossing,
// a walking passenger, the sun with shadows and a day sky. Shows the renderer and the
// procedural kit until the game's menus exist.

#include <string_view>

namespace engine {
class Scene;
}

namespace game {

inline constexpr std::string_view kDemoScene = "Demo";

void buildDemoScene(engine::Scene& scene);

}  // namespace game
