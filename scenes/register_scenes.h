#pragma once
// Every scene of the game, registered by name with its builder.

namespace engine {
class Engine;
}

namespace game {

class GameContent;

/// Registers every scene; the driving scenes are built from `content`, which must outlive
/// the engine's scene loads.
void registerScenes(engine::Engine& engine, GameContent& content);

}  // namespace game
