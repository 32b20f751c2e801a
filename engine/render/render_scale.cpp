/*
 * Adapts the render scale to the measured frame time: observe() averages frames over a hold, then
 * moves at most one step, and scale() reports the result. Call reset() with the preset's scale
 * first, or observe() starts from 1.
 */
#include "engine/render/render_scale.h"

#include <algorithm>
#include <cmath>

namespace engine {

void RenderScale::reset(float scale) {
    scale_ = std::clamp(scale, std::clamp(settings.floor, 0.25f, 1.0f), 1.0f);
    held_ = sum_ = 0;
    frames_ = 0;
    started_ = true;
}

void RenderScale::observe(double frameMs, double dtSeconds) {
    if (!settings.enabled || !std::isfinite(frameMs) || !std::isfinite(dtSeconds)) return;
    if (!started_) reset(1.0f);
    held_ += std::max(0.0, dtSeconds);
    sum_ += frameMs;
    ++frames_;
    if (held_ < settings.holdSeconds || frames_ == 0) return;
    // Judged on the mean of the hold: a single stall does not shrink the image, a run of slow
    // frames does.
    const double mean = sum_ / frames_;
    const float lo = std::clamp(settings.floor, 0.25f, 1.0f);
    float next = scale_;
    if (mean > settings.targetFrameMs) {
        next = std::max(lo, scale_ - settings.step);
    } else if (scale_ < 1.0f) {
        const float up = std::min(1.0f, scale_ + settings.step);
        // Assumes cost grows with the pixel count, the square of the scale. From 0.75 to 0.875 a
        // 10 ms mean becomes 13.6 ms, under 16.7 * 0.9 = 15.03, so the step is taken.
        const double grown = mean * double(up * up) / double(scale_ * scale_);
        if (grown < settings.targetFrameMs * settings.margin) next = up;
    }
    scale_ = next;
    held_ = sum_ = 0;
    frames_ = 0;
}

float RenderScale::scale(float presetScale) const {
    if (!settings.enabled) return presetScale;
    return started_ ? scale_
                    : std::clamp(presetScale, std::clamp(settings.floor, 0.25f, 1.0f), 1.0f);
}

}  // namespace engine
