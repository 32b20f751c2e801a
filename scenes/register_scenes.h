#pragma once
// Every scene of the game, registered by name with its builder.

namespace engine {
class Engine;
}

namespace game {

void registerScenes(engine::Engine& engine);

}  // namespace game
