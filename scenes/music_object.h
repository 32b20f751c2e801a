#pragma once
// The background music object every menu scene and the Gameplay scene carry: "Music", tagged
// "Music", its looping menu tune played by the Music component while the music switch is on.
// Only one plays across scene loads: a scene's copy removes itself when one lives on already.

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/scene.h"

namespace game {

/// Adds the music object to `scene` and returns it.
engine::GameObject& addMusic(engine::Scene& scene);

/// The menu tune, its samples asked for ahead while the music switch is on (it plays on the
/// scene's first frame then).
std::shared_ptr<const engine::AudioClip> musicClip(engine::Scene& scene);

}  // namespace game
