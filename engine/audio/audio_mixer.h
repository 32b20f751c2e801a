#pragma once
// The engine-wide mixer: keeps every audio source's voices, and at the end of each frame
// gathers their settings into a snapshot for the device. The device reports the voices that
// ran out, and the mixer marks their sources stopped. Master volume and mute act on the sum.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/mix_snapshot.h"
#include "engine/core/engine.h"

namespace engine {

class AudioListener;
class AudioSource;

class AudioMixer final : public EngineService {
public:
    explicit AudioMixer(Engine& engine);
    ~AudioMixer() override;

    float masterVolume = 1.0f;  ///< linear gain 0..1 over the whole mix
    bool mute = false;          ///< silences the mix; sources keep their state

    /// Replaces the device; null puts a null device back. Voices start over on the new device.
    void setDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& device() { return *device_; }

    /// Hands the device this frame's voices, lets the frame's real time pass (audio ignores
    /// the time scale), then marks the sources whose clips the device reports finished.
    void endFrame() override;

    /// Voices handed to the device at the last end of frame.
    int voicesSubmitted() const { return snapshot_.count; }

private:
    friend class AudioListener;
    friend class AudioSource;
    void add(AudioSource* source);
    void remove(AudioSource* source);
    void addListener(AudioListener* listener);
    void removeListener(AudioListener* listener);
    /// Gain and pan of a source, after its place relative to the listener when it has one.
    void place(const AudioSource& s, const AudioListener* listener, float& gain, float& pan) const;
    uint32_t newVoice() { return nextVoice_++; }
    void pushVoice(uint32_t id, const AudioSource& s, const std::shared_ptr<const AudioClip>& clip,
                   float gain, float pan, bool loop, bool paused);

    Engine& engine_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    MixSnapshot snapshot_;
    std::vector<uint32_t> ended_;
    uint32_t nextVoice_ = 1;
    bool warnedFull_ = false;
};

}  // namespace engine
