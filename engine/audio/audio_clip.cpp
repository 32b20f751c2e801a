#include "engine/audio/audio_clip.h"

#include "engine/core/log.h"

namespace engine {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)),
      channels_(channels),
      sampleRate_(sampleRate),
      samples_(std::move(samples)) {
    if (channels_ != 1 && channels_ != 2) {
        reportProgrammerError("audio", "clip " + name_ + " needs 1 or 2 channels");
        channels_ = 1;
    }
    if (sampleRate_ <= 0) {
        reportProgrammerError("audio", "clip " + name_ + " needs a positive sample rate");
        sampleRate_ = kSampleRate;
    }
    if (samples_.size() % size_t(channels_) != 0) {
        reportProgrammerError("audio", "clip " + name_ + " ends in a partial frame");
        samples_.resize(samples_.size() - samples_.size() % size_t(channels_));
    }
    frames_ = int(samples_.size() / size_t(channels_));
    loopEnd_ = frames_;
}

AudioClip& AudioClip::setLoopPoints(int startFrame, int endFrame) {
    if (startFrame < 0 || endFrame > frames_ || startFrame >= endFrame) {
        reportProgrammerError("audio", "clip " + name_ + " has loop points outside it");
        return *this;
    }
    loopStart_ = startFrame;
    loopEnd_ = endFrame;
    return *this;
}

}  // namespace engine
