#include "world/music.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "rules/game_constants.h"

namespace game {

Music* Music::survivor() {
    return runState().musicSurvivor;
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
    Music*& kept = runState().musicSurvivor;
    if (kept && kept != this && !kept->isDestroyed()) {
        scene().Destroy(gameObject());
        return;
    }
    kept = this;
    scene().DontDestroyOnLoad(gameObject());
}

void Music::OnDestroy() {
    if (runState().musicSurvivor == this) runState().musicSurvivor = nullptr;
}

}  // namespace game
