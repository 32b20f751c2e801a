#include "scenes/music_object.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "world/music.h"

namespace game {

engine::GameObject& addMusic(engine::Scene& scene) {
    engine::Resources& res = scene.engine().resources();
    if (!res.load<engine::AudioClip>(engine::synth::kMenuMusic)) engine::registerSynthClips(res);
    engine::GameObject& g = scene.CreateGameObject("Music");
    g.setTag("Music");
    // Built inactive so the tune does not start before the switch has been read.
    g.SetActive(false);
    auto& source = g.AddComponent<engine::AudioSource>();
    source.clip = res.load<engine::AudioClip>(engine::synth::kMenuMusic);
    source.loop = true;
    source.volume = 0.6f;
    source.setEnabled(false);
    auto& music = g.AddComponent<Music>();
    music.music = &g;
    g.SetActive(true);
    return g;
}

}  // namespace game
