#pragma once
// A device standing in for the sound card: it mixes what it gets, so it needs samples, and it
// counts the voices it was handed whose clips had none yet.

#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"

namespace testing_support {

class CardLikeDevice final : public engine::AudioDevice {
public:
    explicit CardLikeDevice(int& withoutSamples) : withoutSamples_(withoutSamples) {}
    int sampleRate() const override { return engine::AudioClip::kSampleRate; }
    void submit(const engine::MixSnapshot& snapshot) override {
        for (int i = 0; i < snapshot.count; ++i)
            if (!snapshot.voices[size_t(i)].clip->hasSamples()) ++withoutSamples_;
    }
    void collectEnded(std::vector<uint32_t>&) override {}

private:
    int& withoutSamples_;
};

}  // namespace testing_support
