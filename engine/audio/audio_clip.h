#pragma once
// A sound made in code: float PCM, mono or interleaved stereo, at 48 kHz. Clips are shared by
// reference between sources; their samples never change once made, so the audio thread may
// read them without a lock.
//
// A clip may be made with its samples, or with only its shape (channels, frames) and the
// recipe that synthesises them: those samples are made the first time anything on the game's
// side asks for them and kept from then on. Its length, loop points and frame count are known
// from the start, so a clip nobody hears (a headless run, an effect that never happens) is
// never synthesised.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kSampleRate = 48000;  ///< Hz, every clip of the game

    /// Makes the samples of a clip made ahead of them: `channels` × its frames, interleaved.
    using Synthesise = std::function<std::vector<float>()>;

    /// A clip of `channels` (1 or 2) interleaved channels; `samples.size()` must be a multiple
    /// of `channels`.
    AudioClip(std::string name, int channels, std::vector<float> samples,
              int sampleRate = kSampleRate);
    /// A clip of `frames` frames whose samples `synthesise` makes when they are first asked
    /// for; it must make exactly `frames` × `channels` of them.
    AudioClip(std::string name, int channels, int frames, Synthesise synthesise,
              int sampleRate = kSampleRate);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    /// Sample frames (one sample per channel each).
    int frames() const { return frames_; }
    /// Seconds at pitch 1.
    float length() const { return float(frames_) / float(sampleRate_); }
    /// The samples, synthesised first if they were not yet (waiting for another thread that is
    /// making them). Never called on the audio thread: it reads madeSamples().
    const std::vector<float>& samples() const;
    /// Synthesises the samples now unless they are made already.
    void prepare() const { (void)samples(); }
    /// The samples are there: madeSamples() answers them.
    bool hasSamples() const { return made_.load(std::memory_order_acquire); }
    /// The interleaved samples once made, else null; never makes them, never waits.
    const float* madeSamples() const { return hasSamples() ? samples_.data() : nullptr; }
    /// Frames [loopStart, loopEnd) repeat when a source loops the clip; what comes before is
    /// an intro played once. The whole clip by default.
    int loopStart() const { return loopStart_; }
    int loopEnd() const { return loopEnd_; }
    /// Sets the loop points, before the clip is shared; out-of-range points are a programmer
    /// error and leave the whole clip looping.
    AudioClip& setLoopPoints(int startFrame, int endFrame);

    /// Sample of `channel` in `frame`; a mono clip answers every channel with its one sample.
    float sample(int frame, int channel) const {
        return samples()[size_t(frame) * size_t(channels_) + size_t(channels_ == 2 ? channel : 0)];
    }

private:
    void checkShape();
    void synthesiseNow() const;

    std::string name_;
    int channels_;
    int sampleRate_;
    int frames_ = 0;
    int loopStart_ = 0;
    int loopEnd_ = 0;
    mutable std::vector<float> samples_;
    mutable Synthesise synthesise_;  ///< until the samples are made
    mutable std::once_flag once_;
    mutable std::atomic<bool> made_{false};
};

}  // namespace engine
