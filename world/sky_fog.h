#pragma once
// Matches the air to the sky: the distance fog is light blue under the day sky, grey under
// clouds and a dark blue at night, thicker in rain and snow, so far hills melt into the sky;
// a night sky and clouds give back less of the ambient light.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace game {

class SkyFog final : public engine::Component {
public:
    engine::Vec4 dayFog{0.70f, 0.80f, 0.92f, 1};
    engine::Vec4 cloudFog{0.55f, 0.58f, 0.62f, 1};
    engine::Vec4 nightFog{0.05f, 0.06f, 0.11f, 1};
    engine::Vec4 dayTint{1, 1, 1, 1};  ///< multiplies the day sky (a warm or a cold sky)
    float clearDensity = 0.0035f;      ///< per metre, sunny
    float wetDensity = 0.008f;         ///< per metre, rain or snow
    float nightAmbient = 0.3f;         ///< ambient intensity under the night sky
    float cloudAmbient = 0.8f;         ///< ambient intensity under clouds
    /// Weather objects (rain, snow): while any is active the fog is thicker.
    std::vector<engine::Handle<engine::GameObject>> wet;

    void LateUpdate() override;

private:
    engine::MaterialPtr tintedDay_;
};

}  // namespace game
