#pragma once
// The ears of the scene, usually on the main camera: sources placed in the world (spatial
// blend above 0) are heard fainter with distance and to the side they are on. The mixer uses
// the first listener that is switched on.

#include "engine/core/component.h"

namespace engine {

class AudioMixer;

class AudioListener final : public Component {
public:
    AudioListener() = default;
    ~AudioListener() override;
    void Awake() override;

private:
    friend class AudioMixer;
    AudioMixer* mixer_ = nullptr;
};

}  // namespace engine
