#pragma once
// Where the mixer's voices become sound: the SDL device (engine/platform) on a desktop, the
// null device in headless runs and tests. Both keep the same voice state: which voices play,
// where they are in their clips, and which have reached the end.

#include <cstdint>
#include <vector>

#include "engine/audio/mix_snapshot.h"

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// Output frames per second.
    virtual int sampleRate() const = 0;
    /// Takes this frame's voices; called once a frame from the main thread.
    virtual void submit(const MixSnapshot& snapshot) = 0;
    /// Appends the ids of voices that reached the end of a non-looping clip since last asked.
    virtual void collectEnded(std::vector<uint32_t>& out) = 0;
    /// Lets `seconds` of real time pass for a device without a clock of its own (the null
    /// device renders them); a device that pulls samples on its own thread ignores it.
    virtual void advance(double /*seconds*/) {}
    /// The device mixes what it is handed into sound (the sound card): every clip it gets has
    /// its samples made first, and clips asked for ahead are made on a worker. A device that
    /// only keeps the voices' places (the null device) needs none.
    virtual bool needsSamples() const { return true; }
};

}  // namespace engine
