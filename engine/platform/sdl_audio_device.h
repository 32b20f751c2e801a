#pragma once
// The sound card through SDL (in a browser, through Web Audio): the default output at 48 kHz,
// float stereo, mixed on the output's own thread. Voices arrive through a lock-free exchange
// and finished voices go back through a lock-free ring, so the audio thread never waits on the
// game and never allocates.

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/audio/audio_device.h"
#include "engine/audio/snapshot_exchange.h"
#include "engine/audio/spsc_queue.h"
#include "engine/audio/voice_renderer.h"

namespace engine {

class SdlAudioDevice final : public AudioDevice {
public:
    struct Settings {
        int sampleRate = AudioClip::kSampleRate;  ///< Hz; SDL converts if the card wants another
        int bufferFrames = 512;                   ///< frames per callback: latency against wake-ups
    };

    /// Opens the default output and starts it; null, with a log line, when there is none.
    static std::unique_ptr<SdlAudioDevice> open(const Settings& settings);
    static std::unique_ptr<SdlAudioDevice> open() { return open(Settings{}); }
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    int sampleRate() const override { return renderer_.sampleRate(); }
    void submit(const MixSnapshot& snapshot) override;
    void collectEnded(std::vector<uint32_t>& out) override;

    /// Frames the audio thread has mixed since the device opened.
    long long framesMixed() const { return framesMixed_.load(std::memory_order_relaxed); }
    /// Ends the ring could not hold (the game stopped collecting them); 0 in a healthy run.
    long long endsDropped() const { return endsDropped_.load(std::memory_order_relaxed); }
    /// The output's callback: fills `bytes` of `stream` (float stereo) with the next mix.
    static void callback(void* self, uint8_t* stream, int bytes);

private:
    explicit SdlAudioDevice(int sampleRate);
    void pull(float* out, int frames);

    uint32_t device_ = 0;  ///< SDL's device id
    SnapshotExchange exchange_;
    VoiceRenderer renderer_;
    SpscQueue<uint32_t, 1024> ended_;
    std::atomic<long long> framesMixed_{0};
    std::atomic<long long> endsDropped_{0};
};

}  // namespace engine
