#pragma once
// The game's sounds, synthesised in code: no sound files ship with the game. Each clip is a
// named asset; loading it gives its length at once, and its samples are synthesised only when
// it is first sounded (or prefetched). The loops are seamless.

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

class Resources;

namespace synth {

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

/// How one clip is made.
struct ClipRecipe {
    const char* name;
    bool loop;                           ///< made to repeat without a seam
    int channels;                        ///< 1 mono, 2 interleaved stereo
    double seconds;                      ///< its length
    std::vector<float> (*synthesise)();  ///< the same samples on every call

    /// Frames of the clip at AudioClip::kSampleRate.
    int frames() const;
    /// The clip with its samples synthesised now.
    std::shared_ptr<AudioClip> make() const;
    /// The clip with its samples synthesised when first asked for.
    std::shared_ptr<AudioClip> deferred() const;
};

/// Every synthesised clip, in a fixed order.
std::span<const ClipRecipe> recipes();
/// The recipe of the clip named `name`; null when there is none.
const ClipRecipe* recipe(std::string_view name);

// Each clip with its samples made now.
std::shared_ptr<AudioClip> makeClick();
std::shared_ptr<AudioClip> makeHorn();
std::shared_ptr<AudioClip> makeEngineLoop();
std::shared_ptr<AudioClip> makeReverseBeeper();
std::shared_ptr<AudioClip> makeCrash();
std::shared_ptr<AudioClip> makeRain();
std::shared_ptr<AudioClip> makeThunder();
std::shared_ptr<AudioClip> makeSiren();
std::shared_ptr<AudioClip> makeNightAmbience();
std::shared_ptr<AudioClip> makeIndicator();
std::shared_ptr<AudioClip> makeStartEngine();
std::shared_ptr<AudioClip> makeMenuMusic();
std::shared_ptr<AudioClip> makeTrain();

}  // namespace synth

/// Adds every synthesised clip to `resources` under its name; each is made on first load, its
/// samples when first needed.
void registerSynthClips(Resources& resources);

}  // namespace engine
