// The audio device on a page: a Web Audio processor node pulls the mix on the page's own
// thread, in blocks of the device's buffer size. Browsers start sound only after a touch or a
// key: the page script resumes the context then, and until it does nothing is pulled.

#include <emscripten.h>

#include <string>

#include "engine/core/log.h"
#include "engine/platform/sdl_audio_device.h"

namespace engine {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(const Settings& settings) {
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(settings.sampleRate));
    const int rate = EM_ASM_INT(
        {
            const Context = window.AudioContext || window.webkitAudioContext;
            if (!Context) return 0;
            let context;
            try {
                context = new Context({sampleRate : $1});
            } catch (e) {
                return 0;
            }
            const frames = $2;
            const node = context.createScriptProcessor(frames, 0, 2);
            const mix = Module._malloc(frames * 8);
            node.onaudioprocess = function(e) {
                Module._switchback_audio_pull($0, mix, frames);
                const data = HEAPF32.subarray(mix >> 2, (mix >> 2) + frames * 2);
                const left = e.outputBuffer.getChannelData(0);
                const right = e.outputBuffer.getChannelData(1);
                for (let i = 0; i < frames; ++i) {
                    left[i] = data[2 * i];
                    right[i] = data[2 * i + 1];
                }
            };
            node.connect(context.destination);
            Module.audioContext = context;
            Module.audioNode = node;
            return context.sampleRate;
        },
        device.get(), settings.sampleRate, settings.bufferFrames);
    if (rate == 0) {
        logWarn("audio", "no audio: the browser has no Web Audio");
        return nullptr;
    }
    device->device_ = 1;
    logInfo("audio", "output on Web Audio, " + std::to_string(rate) + " Hz, " +
                         std::to_string(settings.bufferFrames) + " frames a block");
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    EM_ASM({
        if (Module.audioNode) Module.audioNode.disconnect();
        if (Module.audioContext) Module.audioContext.close();
        Module.audioNode = Module.audioContext = null;
    });
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void switchback_audio_pull(engine::SdlAudioDevice* device,
                                                           float* out, int frames) {
    engine::SdlAudioDevice::callback(device, reinterpret_cast<uint8_t*>(out),
                                     frames * int(2 * sizeof(float)));
}
