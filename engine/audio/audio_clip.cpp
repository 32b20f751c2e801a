/*
 * Builds clips from ready samples or from a recipe run on first use, correcting a bad shape after
 * reporting it. made_ is the hand-over between threads: it is set with release order once samples_
 * is in place, so a reader that sees it true through hasSamples can use the samples without a
 * lock.
 */
#include "engine/audio/audio_clip.h"

#include "engine/core/log.h"

namespace engine {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)),
      channels_(channels),
      sampleRate_(sampleRate),
      samples_(std::move(samples)) {
    // Must come first: channels_ is the divisor below, and 0 would divide by zero.
    checkShape();
    if (samples_.size() % size_t(channels_) != 0) {
        reportProgrammerError("audio", "clip " + name_ + " ends in a partial frame");
        // Seven stereo samples are cut to six, leaving 3 whole frames.
        samples_.resize(samples_.size() - samples_.size() % size_t(channels_));
    }
    frames_ = int(samples_.size() / size_t(channels_));
    loopEnd_ = frames_;
    made_.store(true, std::memory_order_release);
}

AudioClip::AudioClip(std::string name, int channels, int frames, Synthesise synthesise,
                     int sampleRate)
    : name_(std::move(name)),
      channels_(channels),
      sampleRate_(sampleRate),
      frames_(frames),
      synthesise_(std::move(synthesise)) {
    checkShape();
    if (frames_ < 0) {
        reportProgrammerError("audio", "clip " + name_ + " needs a length of 0 frames or more");
        frames_ = 0;
    }
    loopEnd_ = frames_;
    if (!synthesise_) {
        reportProgrammerError("audio", "clip " + name_ + " has no recipe for its samples");
        // Makes nothing, so synthesiseNow pads the clip with silence to its promised length.
        synthesise_ = [] { return std::vector<float>(); };
    }
}

void AudioClip::checkShape() {
    if (channels_ != 1 && channels_ != 2) {
        reportProgrammerError("audio", "clip " + name_ + " needs 1 or 2 channels");
        channels_ = 1;
    }
    if (sampleRate_ <= 0) {
        reportProgrammerError("audio", "clip " + name_ + " needs a positive sample rate");
        sampleRate_ = kSampleRate;
    }
}

const std::vector<float>& AudioClip::samples() const {
    // Threads that arrive together wait in call_once while one runs the recipe. If the recipe
    // throws, the flag stays unset and a later call tries again.
    if (!hasSamples()) std::call_once(once_, [this] { synthesiseNow(); });
    return samples_;
}

void AudioClip::synthesiseNow() const {
    std::vector<float> made = synthesise_();
    // Releases whatever the recipe captured, as it is not run again.
    synthesise_ = nullptr;
    // Sources have been timed by the promised length: the samples keep to it.
    const size_t want = size_t(frames_) * size_t(channels_);
    if (made.size() != want) {
        reportProgrammerError("audio", "clip " + name_ + " made " + std::to_string(made.size()) +
                                           " samples for " + std::to_string(want));
        // Cuts extra samples or fills the shortfall with zeros.
        made.resize(want, 0.0f);
    }
    samples_ = std::move(made);
    made_.store(true, std::memory_order_release);
}

AudioClip& AudioClip::setLoopPoints(int startFrame, int endFrame) {
    // The end is exclusive and may equal frames_. A rejected pair changes neither point, and a
    // clip of 0 frames accepts none.
    if (startFrame < 0 || endFrame > frames_ || startFrame >= endFrame) {
        reportProgrammerError("audio", "clip " + name_ + " has loop points outside it");
        return *this;
    }
    loopStart_ = startFrame;
    loopEnd_ = endFrame;
    return *this;
}

}  // namespace engine
