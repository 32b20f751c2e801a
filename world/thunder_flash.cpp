/*
 * Times each flash from the moment the clap starts playing, and sets the light and the scene's
 * ambient level from that time every frame.
 */
#include "world/thunder_flash.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/light.h"
#include "engine/render/render_world.h"

namespace game {

void ThunderFlash::Update() {
    const bool playing = thunder && thunder->isPlaying();
    // Only the change from silent to playing restarts the timer, so a long clap flashes once.
    if (playing && !wasPlaying_) since_ = 0.0f;
    wasPlaying_ = playing;
    since_ += time().deltaTime;

    // Two flashes: a strong one at once and a weaker one 0.25 s later.
    float k = 0.0f;
    if (since_ < kFlashS) {
        auto pulse = [&](float at, float width, float level) {
            const float d = (since_ - at) / width;
            return d >= 0.0f && d < 1.0f ? level * (1.0f - d) : 0.0f;
        };
        k = std::max(pulse(0.0f, 0.18f, 1.0f), pulse(0.25f, 0.3f, 0.6f));
    }
    auto& ambient = scene().service<engine::RenderWorld>().settings.ambientLight;
    const float boost = ambientBoost * k;
    // Adding just the change since last frame keeps ambient set elsewhere, and removes the whole
    // boost once k is 0.
    for (int i = 0; i < 3; ++i) ambient[i] += boost - boost_;
    boost_ = boost;
    if (flash) {
        flash->intensity = peakIntensity * k;
        if (flash->enabled() != (k > 0.0f)) flash->setEnabled(k > 0.0f);
    }
}

}  // namespace game
