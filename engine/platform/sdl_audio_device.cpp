/*
 * Opens SDL's default audio output, gives it the device object as its callback's user data and
 * starts it; the destructor closes it and gives back the audio subsystem that open() took.
 */
#include "engine/platform/sdl_audio_device.h"

#include <SDL.h>

#include <string>

#include "engine/core/log.h"

namespace engine {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(const Settings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarn("audio", std::string("no audio: ") + SDL_GetError());
        return nullptr;
    }
    // Made before SDL's device because the callback gets its raw address; returning the unique_ptr
    // later does not move the object.
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(settings.sampleRate));
    SDL_AudioSpec want{};
    want.freq = settings.sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = Uint16(settings.bufferFrames);
    want.callback = &SdlAudioDevice::callback;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the card takes, and the callback always
    // sees 48 kHz float stereo.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        logWarn("audio", std::string("cannot open the audio output: ") + SDL_GetError());
        // device_ is still 0 here, so the destructor skips its own quit and this one balances the
        // init.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->device_ = id;
    logInfo("audio", std::string("output on ") +
                         (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + ", " +
                         std::to_string(have.freq) + " Hz, " + std::to_string(have.samples) +
                         " frames a block");
    // SDL opens a device paused: the callback runs only from here on, with device_ already set.
    SDL_PauseAudioDevice(id, 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for the callback to return
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

}  // namespace engine
