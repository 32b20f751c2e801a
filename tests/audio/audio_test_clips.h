#pragma once
// Small clips whose samples make levels and positions easy to read back.

#include <atomic>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace testing_support {

/// A mono clip holding `level` for `seconds`.
inline std::shared_ptr<const engine::AudioClip> constantClip(double seconds, float level) {
    const int frames = int(seconds * engine::AudioClip::kSampleRate + 0.5);
    return std::make_shared<engine::AudioClip>("constant", 1,
                                               std::vector<float>(size_t(frames), level));
}

/// A mono clip whose sample i is i / frames: the rendered value tells where the voice is.
inline std::shared_ptr<engine::AudioClip> rampClip(int frames) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) s[size_t(i)] = float(i) / float(frames);
    return std::make_shared<engine::AudioClip>("ramp", 1, std::move(s));
}

/// constantClip's samples made only when first asked for; `made` counts the times they are.
inline std::shared_ptr<const engine::AudioClip> deferredConstantClip(double seconds, float level,
                                                                     std::atomic<int>& made) {
    const int frames = int(seconds * engine::AudioClip::kSampleRate + 0.5);
    return std::make_shared<engine::AudioClip>("deferred", 1, frames, [frames, level, &made] {
        ++made;
        return std::vector<float>(size_t(frames), level);
    });
}

}  // namespace testing_support
