#pragma once
// A sound made in code: float PCM, mono or interleaved stereo, at 48 kHz. Clips are shared by
// reference between sources and never change once shared, so the audio thread may read them
// without a lock.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kSampleRate = 48000;  ///< Hz, every clip of the game

    /// A clip of `channels` (1 or 2) interleaved channels; `samples.size()` must be a multiple
    /// of `channels`.
    AudioClip(std::string name, int channels, std::vector<float> samples,
              int sampleRate = kSampleRate);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    /// Sample frames (one sample per channel each).
    int frames() const { return frames_; }
    /// Seconds at pitch 1.
    float length() const { return float(frames_) / float(sampleRate_); }
    const std::vector<float>& samples() const { return samples_; }
    /// Frames [loopStart, loopEnd) repeat when a source loops the clip; what comes before is
    /// an intro played once. The whole clip by default.
    int loopStart() const { return loopStart_; }
    int loopEnd() const { return loopEnd_; }
    /// Sets the loop points, before the clip is shared; out-of-range points are a programmer
    /// error and leave the whole clip looping.
    AudioClip& setLoopPoints(int startFrame, int endFrame);

    /// Sample of `channel` in `frame`; a mono clip answers every channel with its one sample.
    float sample(int frame, int channel) const {
        return samples_[size_t(frame) * size_t(channels_) + size_t(channels_ == 2 ? channel : 0)];
    }

private:
    std::string name_;
    int channels_;
    int sampleRate_;
    int frames_;
    int loopStart_ = 0;
    int loopEnd_;
    std::vector<float> samples_;
};

}  // namespace engine
