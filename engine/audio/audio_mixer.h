#pragma once
// The engine-wide mixer: keeps every audio source's voices, and at the end of each frame
// gathers their settings into a snapshot for the device. The device reports the voices that
// ran out, and the mixer marks their sources stopped. Master volume and mute act on the sum.
// Clips are handed over with their samples made when the device mixes them; a device nobody
// hears gets clips whose samples may never be made.

#include <cstdint>
#include <future>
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

    /// Has `clip`'s samples made ahead of its first play, on a worker thread, for a clip a
    /// scene will surely sound: playing it then costs the frame nothing. With a device that
    /// needs no samples nothing is made until one that does is set.
    void prefetch(std::shared_ptr<const AudioClip> clip);
    /// Waits until every clip asked for ahead so far has its samples (or has been left for a
    /// device that needs them).
    void finishPrefetching();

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

    /// Hands the clips asked for ahead to workers when the device needs their samples.
    void startPrefetching();

    Engine& engine_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<std::shared_ptr<const AudioClip>> prefetchWanted_;
    struct Prefetch {
        std::shared_ptr<const AudioClip> clip;
        std::future<void> done;  ///< its worker
    };
    std::vector<Prefetch> prefetching_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    MixSnapshot snapshot_;
    std::vector<uint32_t> ended_;
    uint32_t nextVoice_ = 1;
    bool warnedFull_ = false;
};

}  // namespace engine
