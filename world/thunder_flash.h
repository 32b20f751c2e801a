#pragma once
// Lightning with the thunder: whenever the thunder clap starts, the sky lights up in two quick
// flashes (a bright directional light and a burst of ambient light), then fades.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class AudioSource;
class Light;
}  // namespace engine

namespace game {

class ThunderFlash final : public engine::Component {
public:
    engine::Handle<engine::AudioSource> thunder;  ///< the clap that sets the flash off
    engine::Handle<engine::Light> flash;          ///< switched off between flashes
    float peakIntensity = 2.5f;
    float ambientBoost = 0.35f;  ///< added to each ambient channel at the peak
    /// Seconds of the whole flash.
    static constexpr float kFlashS = 0.6f;

    void Update() override;
    /// Seconds since the last flash began (large when none has).
    float sinceFlash() const { return since_; }

private:
    bool wasPlaying_ = false;
    float since_ = 1e9f;
    float boost_ = 0.0f;  ///< ambient added now, taken back next frame
};

}  // namespace game
