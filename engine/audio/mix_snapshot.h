#pragma once
// What the mixer hands the device once a frame: every voice that should sound, with its
// settings. A voice keeps its id while it plays; a new id starts its clip from the beginning,
// and a voice whose id is missing from the next snapshot stops.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"

namespace engine {

struct VoiceState {
    uint32_t id = 0;                        ///< unique for the life of the process, never 0
    std::shared_ptr<const AudioClip> clip;  ///< kept alive here while the device may read it
    float gainLeft = 1.0f;                  ///< linear gain into the left output
    float gainRight = 1.0f;                 ///< linear gain into the right output
    float pitch = 1.0f;                     ///< playback rate, 1 = as recorded
    bool loop = false;                      ///< wrap at the clip's end instead of ending
    bool paused = false;                    ///< holds its place, silent
};

struct MixSnapshot {
    static constexpr int kMaxVoices = 64;  ///< voices beyond this are not heard
    std::array<VoiceState, kMaxVoices> voices;
    int count = 0;
    float master = 1.0f;  ///< linear gain over the sum, 0 when muted
};

}  // namespace engine
