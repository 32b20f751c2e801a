/*
 * Makes a scene's music object. addMusic puts it together while inactive, takes the tune from
 * musicClip and activates it last, so the Music component wakes with its fields set. musicClip
 * registers the synthesised clips if the tune is missing.
 */
#include "scenes/music_object.h"

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "rules/game_constants.h"
#include "world/music.h"

namespace game {

std::shared_ptr<const engine::AudioClip> musicClip(engine::Scene& scene) {
    engine::Engine& eng = scene.engine();
    engine::Resources& res = eng.resources();
    if (!res.load<engine::AudioClip>(engine::synth::kMenuMusic)) engine::registerSynthClips(res);
    auto clip = res.load<engine::AudioClip>(engine::synth::kMenuMusic);
    // A store with no sound setting yet counts as on, through the default. With sound off the clip
    // is still returned, just not fetched ahead.
    if (eng.store().getInt(keys::kSound, codes::kSoundOn) == codes::kSoundOn)
        eng.service<engine::AudioMixer>().prefetch(clip);
    return clip;
}

engine::GameObject& addMusic(engine::Scene& scene) {
    engine::GameObject& g = scene.CreateGameObject("Music");
    g.setTag("Music");
    // Built inactive so the tune does not start before the switch has been read.
    g.SetActive(false);
    auto& source = g.AddComponent<engine::AudioSource>();
    source.clip = musicClip(scene);
    source.loop = true;
    source.volume = 0.6f;
    // Off as well, so that activating the object below does not start the tune by itself.
    source.setEnabled(false);
    auto& music = g.AddComponent<Music>();
    music.music = &g;
    g.SetActive(true);
    return g;
}

}  // namespace game
