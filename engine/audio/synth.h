#pragma once
// The building blocks of sounds made in code: a fixed noise generator, wavetable oscillators,
// one-pole and band-pass filters, decays, seamless loops and notes, and the recipe that names a
// clip, gives its length and makes its samples. A clip made from a recipe gives its length at
// once and can leave its samples to be synthesised when first sounded. The game's sounds are
// recipes built from these (scenes/sound_recipes.h).

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

class Resources;

namespace synth {

inline constexpr int kRate = AudioClip::kSampleRate;
inline constexpr double kTwoPi = 6.283185307179586;

/// Frames in `seconds` at kRate, rounded to the nearest.
inline int framesFor(double seconds) {
    return int(seconds * kRate + 0.5);
}

// A small, fully specified generator (xorshift32): the same seed gives the same sound on every
// machine and every run.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    /// Uniform in [-1, 1).
    float bipolar() { return float(int32_t(next())) * (1.0f / 2147483648.0f); }
    /// Uniform in [0, 1).
    float unit() { return float(next() >> 8) * (1.0f / 16777216.0f); }

private:
    uint32_t state_;
};

// One cycle of a waveform built from harmonic amplitudes, read with a 32-bit phase: integer
// phase steps keep long notes exactly in tune and loops exactly periodic.
class Wavetable {
public:
    static constexpr int kBits = 11;
    static constexpr int kSize = 1 << kBits;
    Wavetable(std::initializer_list<float> harmonics) {
        for (int i = 0; i <= kSize; ++i) {
            double v = 0;
            int k = 1;
            for (float h : harmonics) {
                if (h != 0.0f) v += double(h) * std::sin(kTwoPi * double(k) * double(i) / kSize);
                ++k;
            }
            table_[size_t(i)] = float(v);
        }
    }
    float at(uint32_t phase) const {
        const uint32_t i = phase >> (32 - kBits);
        const float f =
            float(phase & ((1u << (32 - kBits)) - 1)) * (1.0f / float(1u << (32 - kBits)));
        return table_[i] + (table_[i + 1] - table_[i]) * f;
    }

private:
    std::array<float, kSize + 1> table_{};
};

/// The 32-bit phase step of a tone of `hz`.
inline uint32_t phaseStep(double hz) {
    return uint32_t(std::llround(hz / kRate * 4294967296.0) & 0xffffffffLL);
}
/// The 32-bit phase of the fractional part of `cycles`.
inline uint32_t phaseOf(double cycles) {
    return uint32_t(std::llround((cycles - std::floor(cycles)) * 4294967296.0) & 0xffffffffLL);
}

struct Osc {
    uint32_t phase = 0;
    uint32_t step = 0;
    explicit Osc(double hz) : step(phaseStep(hz)) {}
    float next(const Wavetable& w) {
        const float v = w.at(phase);
        phase += step;
        return v;
    }
};

struct LowPass {
    float a;
    float y = 0;
    explicit LowPass(double hz) : a(float(1.0 - std::exp(-kTwoPi * hz / kRate))) {}
    float operator()(float x) { return y += a * (x - y); }
};

struct HighPass {
    LowPass low;
    explicit HighPass(double hz) : low(hz) {}
    float operator()(float x) { return x - low(x); }
};

// Resonant band-pass (state-variable filter).
struct BandPass {
    float f, q;
    float low = 0, band = 0;
    BandPass(double hz, float damping)
        : f(float(2.0 * std::sin(3.141592653589793 * hz / kRate))), q(damping) {}
    float operator()(float x) {
        low += f * band;
        const float high = x - low - q * band;
        band += f * high;
        return band;
    }
};

/// The factor a level is multiplied by each frame to fall by 1/e in `seconds`.
inline float decayPerFrame(double seconds) {
    return float(std::exp(-1.0 / (seconds * kRate)));
}

/// Scales `buf` so its loudest sample is `peak`; silence stays silent.
void normalize(std::vector<float>& buf, float peak);
/// `buf` holds loopFrames + fadeFrames frames of a noisy layer; the frames past the loop's end
/// are blended into its start (equal power: the layers are uncorrelated), so the last frame of
/// the loop runs on into the first without a seam.
void crossfadeLoop(std::vector<float>& buf, int channels, int loopFrames, int fadeFrames);
/// `buf` holds a loop and the ringing out of notes begun in it; the ring-out is added onto the
/// loop's start, where the next pass begins.
void wrapTail(std::vector<float>& buf, int channels, int loopFrames);
/// Adds `src` times `gain` into `dst`, as far as both reach.
void mixInto(std::vector<float>& dst, const std::vector<float>& src, float gain);

// A note into a stereo buffer: linear attack, optional exponential decay, linear release after
// `lengthFrames`.
struct Note {
    int start = 0;
    int length = 0;
    int attack = 1;
    int release = 1;
    double hz = 440;
    float gain = 1;
    float pan = 0;            ///< -1 left .. +1 right
    double decaySeconds = 0;  ///< 0: held at full level
    float decayFloor = 0;     ///< level the decay settles at
};

void addNote(std::vector<float>& stereo, const Wavetable& w, const Note& n);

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

/// Adds each recipe's clip to `resources` under its name; each is made on first load, its
/// samples when first needed. The recipes must outlive the resources.
void registerClips(Resources& resources, std::span<const ClipRecipe> recipes);

}  // namespace synth
}  // namespace engine
