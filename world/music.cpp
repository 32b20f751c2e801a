/*
 * Applies the stored sound switch every frame and, while it is on, settles through a pointer in
 * the run state which copy outlives scene loads.
 */
#include "world/music.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "rules/game_constants.h"

namespace game {

Music* Music::survivor(engine::Engine& engine) {
    return runState(engine).musicSurvivor;
}

void Music::Update() {
    soundOnOff = engine().store().getInt(keys::kSound, codes::kSoundOn);
    engine::AudioSource* source = music ? music->GetComponent<engine::AudioSource>() : nullptr;
    if (soundOnOff == codes::kSoundOff) {
        if (source) source->setEnabled(false);
        return;
    }
    if (soundOnOff != codes::kSoundOn) return;
    if (source) source->setEnabled(true);
    Music*& kept = runState(engine()).musicSurvivor;
    // A kept copy already marked destroyed does not count, so this one can take its place.
    if (kept && kept != this && !kept->isDestroyed()) {
        scene().Destroy(gameObject());
        return;
    }
    kept = this;
    scene().DontDestroyOnLoad(gameObject());
}

void Music::OnDestroy() {
    Music*& kept = runState(engine()).musicSurvivor;
    // A duplicate's own destruction must not clear the pointer to the copy that stays.
    if (kept == this) kept = nullptr;
}

}  // namespace game
