// The audio device's half that knows no sound system: the voices the game hands over each
// frame and the mix the output pulls. The SDL output and a page's Web Audio output share it.

#include "engine/platform/sdl_audio_device.h"

namespace engine {

SdlAudioDevice::SdlAudioDevice(int sampleRate) : renderer_(sampleRate) {}

void SdlAudioDevice::submit(const MixSnapshot& snapshot) {
    exchange_.back() = snapshot;
    exchange_.publish();
}

void SdlAudioDevice::collectEnded(std::vector<uint32_t>& out) {
    uint32_t id = 0;
    while (ended_.pop(id)) out.push_back(id);
}

void SdlAudioDevice::callback(void* self, uint8_t* stream, int bytes) {
    static_cast<SdlAudioDevice*>(self)->pull(reinterpret_cast<float*>(stream),
                                             bytes / int(2 * sizeof(float)));
}

void SdlAudioDevice::pull(float* out, int frames) {
    if (const MixSnapshot* s = exchange_.acquire()) renderer_.adopt(*s);
    renderer_.render(out, frames);
    for (int i = 0; i < renderer_.endedCount(); ++i)
        if (!ended_.push(renderer_.ended()[i]))
            endsDropped_.fetch_add(1, std::memory_order_relaxed);
    framesMixed_.fetch_add(frames, std::memory_order_relaxed);
}

}  // namespace engine
