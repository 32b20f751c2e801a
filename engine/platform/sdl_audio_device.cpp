/*
 * Plays mixed voices through SDL, with the work split over two threads. The game hands over voice
 * snapshots with submit() and picks up finished voice ids with collectEnded(). SDL's audio thread
 * runs pull(), which adopts a pending snapshot, renders one block and queues the ids that ended in
 * it. The two sides pass data through the exchange, the ring and relaxed atomic counters.
 */
#include "engine/platform/sdl_audio_device.h"

#include <SDL.h>

#include <string>

#include "engine/core/log.h"

namespace engine {

SdlAudioDevice::SdlAudioDevice(int sampleRate) : renderer_(sampleRate) {}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(const Settings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarn("audio", std::string("no audio: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(settings.sampleRate));
    SDL_AudioSpec want{};
    want.freq = settings.sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = Uint16(settings.bufferFrames);
    want.callback = &SdlAudioDevice::callback;
    // SDL keeps this raw pointer, so the object must stay at its heap address until the destructor
    // has closed the device.
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the card takes, and the callback always
    // sees 48 kHz float stereo.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        logWarn("audio", std::string("cannot open the audio output: ") + SDL_GetError());
        // device_ is still 0 here, so the destructor skips its own quit and the subsystem is
        // released once.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->device_ = id;
    logInfo("audio", std::string("output on ") +
                         (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + ", " +
                         std::to_string(have.freq) + " Hz, " + std::to_string(have.samples) +
                         " frames a block");
    // SDL opens devices paused; the callback starts running from here, after device_ is set.
    SDL_PauseAudioDevice(id, 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for the callback to return
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioDevice::submit(const MixSnapshot& snapshot) {
    exchange_.back() = snapshot;
    exchange_.publish();
}

void SdlAudioDevice::collectEnded(std::vector<uint32_t>& out) {
    uint32_t id = 0;
    while (ended_.pop(id)) out.push_back(id);
}

void SdlAudioDevice::callback(void* self, uint8_t* stream, int bytes) {
    // A stereo float frame is 8 bytes, so 4096 bytes make 512 frames.
    static_cast<SdlAudioDevice*>(self)->pull(reinterpret_cast<float*>(stream),
                                             bytes / int(2 * sizeof(float)));
}

void SdlAudioDevice::pull(float* out, int frames) {
    // When acquire() yields null, the renderer goes on with what it adopted before.
    if (const MixSnapshot* s = exchange_.acquire()) renderer_.adopt(*s);
    renderer_.render(out, frames);
    for (int i = 0; i < renderer_.endedCount(); ++i)
        if (!ended_.push(renderer_.ended()[i]))
            endsDropped_.fetch_add(1, std::memory_order_relaxed);
    framesMixed_.fetch_add(frames, std::memory_order_relaxed);
}

}  // namespace engine
