#include "engine/render/quality_settings.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

const std::array<QualityPreset, QualitySettings::kLevels>& QualitySettings::presets() {
    // name, render scale, shadow map, shadow distance m, MSAA, draw distance m, particle
    // budget, level-of-detail scale, detail distance scale, lamps per pixel, trilinear.
    // The render scale is where a drive starts (and stays, with the adaptive scale off): the
    // adaptive scale takes Medium up to the full window where frames allow, and a slow machine
    // keeps its shadows at a frame rate it can hold. Medium's sun shadow is a quarter of High's
    // map over the nearest 40 m: softer edges, a quarter of the shadow pass's pixels.
    static const std::array<QualityPreset, kLevels> kPresets{{
        {"Lowest", 0.5f, 0, 0.0f, 0, 150.0f, 0.25f, 0.6f, 0.5f, false, false},
        {"Low", 0.75f, 512, 30.0f, 0, 250.0f, 0.5f, 0.75f, 0.7f, false, false},
        {"Medium", 0.75f, 512, 40.0f, 0, 400.0f, 0.75f, 1.0f, 0.85f, true, false},
        {"High", 1.0f, 1024, 80.0f, 2, 600.0f, 1.0f, 1.25f, 1.0f, true, true},
        {"Higher", 1.0f, 2048, 120.0f, 4, 900.0f, 1.0f, 1.5f, 1.25f, true, true},
        {"Highest", 1.0f, 4096, 160.0f, 8, 1500.0f, 1.0f, 2.0f, 1.5f, true, true},
    }};
    return kPresets;
}

void QualitySettings::setLevel(int level) {
    if (level < 0 || level >= kLevels)
        logWarn("render", "quality level " + std::to_string(level) + " out of range 0..5: clamped");
    level_ = std::clamp(level, 0, kLevels - 1);
    ++version_;
}

uint64_t renderTargetBytes(int width, int height, int level) {
    const QualityPreset& q = QualitySettings::presets()[size_t(std::clamp(level, 0, 5))];
    const uint64_t pixels = uint64_t(std::max(0, width)) * uint64_t(std::max(0, height));
    constexpr uint64_t kColourAndDepth = 4 + 4;
    const uint64_t samples = uint64_t(std::max(1, q.msaaSamples));
    uint64_t bytes = pixels * kColourAndDepth * samples;       // the scene
    if (q.msaaSamples > 0) bytes += pixels * kColourAndDepth;  // its resolved copy
    bytes += pixels * kColourAndDepth;                         // the output image
    const uint64_t shadow = uint64_t(std::max(0, q.shadowResolution));
    return bytes + shadow * shadow * 4;
}

}  // namespace engine
