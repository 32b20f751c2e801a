#pragma once
// Connects the stops of the level being played, and the buses' crash penalties, to the rest
// of the driving scene: the stop HUD, the driving camera, every bus (snapped and frozen
// together), their door animators and their seated passengers.

#include <vector>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

struct BusParts;
struct GameplayHud;

/// Builds the stop HUD on the driving HUD's canvas and wires every stop under `level` (the
/// shown level's root), the door key, and a crash-penalty component on each bus. The driving
/// camera is the scene's "Main Camera" with its camera rig.
void wireStops(engine::Scene& scene, const GameplayHud& hud, const std::vector<BusParts>& buses,
               engine::GameObject& level);

/// Free drive: every stop of each bus's chain under `level` waits from the start, to be
/// served in any order. No stop switches another on (all are on already), so a served stop,
/// gone once its reward is shown, never comes back.
void openEveryStop(engine::GameObject& level);

}  // namespace game
