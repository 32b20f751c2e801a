#include "engine/audio/null_audio_device.h"

#include <algorithm>

namespace engine {

namespace {
constexpr int kBlockFrames = 1024;  ///< frames rendered at a time while following the clock
}

NullAudioDevice::NullAudioDevice(int sampleRate)
    : renderer_(sampleRate), scratch_(2 * size_t(kBlockFrames)) {}

void NullAudioDevice::submit(const MixSnapshot& snapshot) {
    // Only the voices in use: the rest of the snapshot holds no clips.
    const int count = std::clamp(snapshot.count, 0, MixSnapshot::kMaxVoices);
    for (int i = 0; i < count; ++i) held_.voices[size_t(i)] = snapshot.voices[size_t(i)];
    for (int i = count; i < held_.count; ++i) held_.voices[size_t(i)] = VoiceState{};
    held_.count = count;
    held_.master = snapshot.master;
    renderer_.adopt(held_);
}

void NullAudioDevice::collectEnded(std::vector<uint32_t>& out) {
    out.insert(out.end(), ended_.begin(), ended_.end());
    ended_.clear();
}

void NullAudioDevice::render(float* out, int frames) {
    for (int i = 0; i < held_.count; ++i)
        if (const auto& clip = held_.voices[size_t(i)].clip) clip->prepare();
    while (frames > 0) {
        const int n = std::min(frames, kBlockFrames);
        renderer_.render(out, n);
        ended_.insert(ended_.end(), renderer_.ended(), renderer_.ended() + renderer_.endedCount());
        out += 2 * size_t(n);
        frames -= n;
    }
}

std::vector<float> NullAudioDevice::render(int frames) {
    std::vector<float> out(2 * size_t(std::max(0, frames)));
    render(out.data(), frames);
    return out;
}

void NullAudioDevice::advance(double seconds) {
    if (!followFrameTime || seconds <= 0) return;
    owedFrames_ += seconds * double(sampleRate());
    int frames = int(owedFrames_);
    owedFrames_ -= double(frames);
    // Nobody hears this device: voices move on, clips end and loops wrap, nothing is mixed.
    while (frames > 0) {
        const int n = std::min(frames, kBlockFrames);
        renderer_.skip(n);
        ended_.insert(ended_.end(), renderer_.ended(), renderer_.ended() + renderer_.endedCount());
        frames -= n;
    }
}

}  // namespace engine
