#pragma once
// The render scale: the share of the window's pixels the 3D scene is drawn at, following the
// measured frame time so a slow machine keeps its frame rate. It moves in steps between a
// floor and the whole window, and holds each step a while before judging again, so it does
// not pump. The HUD is always drawn at the window's own size.

namespace engine {

struct RenderScaleSettings {
    bool enabled = true;          ///< false: the quality preset's fixed scale
    float targetFrameMs = 16.7f;  ///< frame time to hold, milliseconds (60 frames per second)
    float floor = 0.5f;           ///< smallest share of the window's width and height, 0.25..1
    float step = 0.125f;          ///< change of the share per step
    float holdSeconds = 1.0f;     ///< seconds each step is kept before the next judgement
    /// A step up is taken only when the frame, grown with the image's pixels, would still come
    /// in under this share of the target (so the next judgement does not step straight back).
    float margin = 0.9f;
};

class RenderScale {
public:
    RenderScaleSettings settings;

    /// Starts again from `scale` (the quality preset's own), forgetting the frames seen.
    void reset(float scale);
    /// One frame's work took `frameMs`; `dtSeconds` of wall time passed since the last one.
    void observe(double frameMs, double dtSeconds);
    /// The share to draw at now: the preset's fixed scale when disabled.
    float scale(float presetScale) const;

private:
    float scale_ = 1.0f;
    double held_ = 0;  ///< seconds since the last change
    double sum_ = 0;   ///< frame times of this hold, ms
    int frames_ = 0;
    bool started_ = false;
};

}  // namespace engine
