#pragma once
// Small steps the menu components share: the click sound, the loading picture, the "Show" /
// "Close" pair of a dialog part's animator, and the music object that survives scene loads.

#include <string_view>

namespace engine {
class Animator;
class GameObject;
class Scene;
}  // namespace engine

namespace game {

/// Plays the audio source of the scene object named "buttonclick", when there is one.
void playButtonClick(engine::Scene& scene);
/// Enables the image on the object named "Loading" and, with `caption`, the text on "LText".
void showLoadingPicture(engine::Scene& scene, bool caption = false);
/// Sets "Show" = show and "Close" = !show on the animator of `part` (nothing when it has none).
void animateDialogPart(engine::GameObject* part, bool show);
void animateDialogPart(engine::Animator* animator, bool show);
/// The music object: the first active object tagged "Music", or null.
engine::GameObject* findMusic(engine::Scene& scene);
/// Destroys the music object, if there is one; a missing or already destroyed one is fine.
void destroyMusic(engine::Scene& scene, engine::GameObject* music);

}  // namespace game
