#pragma once
// Turns a snapshot of voices into stereo samples: per voice, resampling by pitch with linear
// interpolation, gain ramps over a block when settings change, loop points; the sum is
// scaled by the master gain and soft-clipped. Runs on the audio thread: it allocates nothing
// and reads clips only through the snapshot it adopted last.

#include <array>
#include <cstdint>

#include "engine/audio/mix_snapshot.h"

namespace engine {

class VoiceRenderer {
public:
    explicit VoiceRenderer(int sampleRate);

    /// Takes the voices of `snapshot`: voices it already plays keep their place in the clip,
    /// new ids start at the beginning, missing ids stop. The clips must stay alive until the
    /// next adopt.
    void adopt(const MixSnapshot& snapshot);
    /// Writes `frames` interleaved stereo frames to `out` (overwriting it) and moves every
    /// voice on. Voices that reach the end of a non-looping clip are listed in ended().
    void render(float* out, int frames);
    /// Moves every voice on by `frames` without mixing them: the same ends and loops as
    /// render, for a device nobody listens to.
    void skip(int frames);

    /// Ids of the voices that ended during the last render.
    const uint32_t* ended() const { return ended_.data(); }
    int endedCount() const { return endedCount_; }
    /// Voices that still sound (not paused, not ended).
    int soundingVoices() const;
    int sampleRate() const { return sampleRate_; }

    /// Linear up to the knee, then bends smoothly towards ±1 without reaching it.
    static float softClip(float x);
    static constexpr float kClipKnee = 0.75f;  ///< linear gain, where soft clipping begins

private:
    struct Voice {
        uint32_t id = 0;
        const AudioClip* clip = nullptr;
        double cursor = 0.0;    ///< frames into the clip
        float gainLeft = 0.0f;  ///< gain reached at the end of the last block
        float gainRight = 0.0f;
        float targetLeft = 0.0f;  ///< gain asked for by the latest snapshot
        float targetRight = 0.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool paused = false;
        bool ended = false;
    };
    template <int Channels>
    void mixVoice(Voice& v, const float* data, float* out, int frames);
    /// Moves a voice on by `frames` without mixing it.
    void advance(Voice& v, int frames);

    int sampleRate_;
    std::array<Voice, MixSnapshot::kMaxVoices> voices_{};
    std::array<Voice, MixSnapshot::kMaxVoices> next_{};
    int count_ = 0;
    float master_ = 1.0f;
    float targetMaster_ = 1.0f;
    std::array<uint32_t, MixSnapshot::kMaxVoices> ended_{};
    int endedCount_ = 0;
};

}  // namespace engine
