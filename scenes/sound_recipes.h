#pragma once
// The game's sounds, synthesised in code: no sound files ship with the game. Every recipe is
// here. Each clip is a named asset; loading it gives its length at once, and its samples are
// synthesised only when it is first sounded (or prefetched). The loops are seamless.

#include <memory>
#include <span>
#include <string_view>

#include "engine/audio/synth.h"

namespace engine {
class AudioClip;
class Resources;
}  // namespace engine

namespace game {

namespace sounds {

// Asset names of the clips.
inline constexpr const char* kClick = "click";                   // UI button click
inline constexpr const char* kHorn = "horn";                     // two-tone horn, loops while held
inline constexpr const char* kEngineLoop = "engine_loop";        // idle; pitch follows rpm
inline constexpr const char* kReverseBeeper = "reverse_beeper";  // beeps while reversing, loops
inline constexpr const char* kCrash = "crash";                   // noise burst and thump
inline constexpr const char* kRain = "rain";                     // steady rain, loops
inline constexpr const char* kThunder = "thunder";               // crackle and rumble
inline constexpr const char* kSiren = "siren";                   // wailing, loops
inline constexpr const char* kNightAmbience = "night_ambience";  // crickets, loops
inline constexpr const char* kIndicator = "indicator";           // one blink's tick-tock, loops
inline constexpr const char* kStartEngine = "start_engine";      // cranking, then it catches
inline constexpr const char* kMenuMusic = "menu_music";          // about 16 s, loops
inline constexpr const char* kTrain = "train";                   // rumble and wheel clacks, loops

/// Every sound of the game, in a fixed order.
std::span<const engine::synth::ClipRecipe> recipes();
/// The recipe of the clip named `name`; null when there is none.
const engine::synth::ClipRecipe* recipe(std::string_view name);

// Each clip with its samples made now.
std::shared_ptr<engine::AudioClip> makeClick();
std::shared_ptr<engine::AudioClip> makeHorn();
std::shared_ptr<engine::AudioClip> makeEngineLoop();
std::shared_ptr<engine::AudioClip> makeReverseBeeper();
std::shared_ptr<engine::AudioClip> makeCrash();
std::shared_ptr<engine::AudioClip> makeRain();
std::shared_ptr<engine::AudioClip> makeThunder();
std::shared_ptr<engine::AudioClip> makeSiren();
std::shared_ptr<engine::AudioClip> makeNightAmbience();
std::shared_ptr<engine::AudioClip> makeIndicator();
std::shared_ptr<engine::AudioClip> makeStartEngine();
std::shared_ptr<engine::AudioClip> makeMenuMusic();
std::shared_ptr<engine::AudioClip> makeTrain();

}  // namespace sounds

/// Adds every sound of the game to `resources` under its name; each is made on first load, its
/// samples when first needed.
void registerSounds(engine::Resources& resources);

}  // namespace game
