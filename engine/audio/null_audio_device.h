#pragma once
// The device of headless runs and tests: no sound card, the same voice state. By default it
// plays on with the frame clock (each frame's real time is rendered into a scratch buffer and
// dropped), so sources end and loop as they would with a real device; a test that wants to
// look at the samples turns that off and renders blocks itself.

#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/voice_renderer.h"

namespace engine {

class NullAudioDevice final : public AudioDevice {
public:
    explicit NullAudioDevice(int sampleRate = AudioClip::kSampleRate);

    int sampleRate() const override { return renderer_.sampleRate(); }
    void submit(const MixSnapshot& snapshot) override;
    void collectEnded(std::vector<uint32_t>& out) override;
    void advance(double seconds) override;
    /// Nobody hears it: clips keep their samples unmade until a test renders a block.
    bool needsSamples() const override { return false; }

    /// Mixes `frames` interleaved stereo frames of the current voices into `out` (2 × frames
    /// floats), moving them on as playback would; the voices' clips are synthesised first
    /// where they were not yet.
    void render(float* out, int frames);
    /// Convenience for tests: `frames` stereo frames in a new buffer.
    std::vector<float> render(int frames);

    /// Play on with the frame clock in advance(); off when a test renders by hand.
    bool followFrameTime = true;
    /// Voices that still sound (not paused, not at their end).
    int soundingVoices() const { return renderer_.soundingVoices(); }
    /// The voices of the last submit.
    const MixSnapshot& lastSnapshot() const { return held_; }

private:
    MixSnapshot held_;  ///< keeps the clips of the adopted voices alive
    VoiceRenderer renderer_;
    std::vector<float> scratch_;
    std::vector<uint32_t> ended_;
    double owedFrames_ = 0.0;  ///< fraction of a frame carried to the next advance
};

}  // namespace engine
