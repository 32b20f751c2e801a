#pragma once
// The menu scenes: "MainMenu" (title overlay, background pictures, mode buttons, settings
// panel, rate and exit dialogs), "BusSelection" (the garage), "LevelSelection" and
// "Environment Selection".

namespace engine {
class Scene;
}

namespace game {

class GameContent;

void buildMainMenuScene(engine::Scene& scene);
void buildBusSelectionScene(engine::Scene& scene, const GameContent& content);
/// `content` (may be null) gives each level's card its route length and time.
void buildLevelSelectionScene(engine::Scene& scene, const GameContent* content);
void buildEnvironmentSelectionScene(engine::Scene& scene);

}  // namespace game
