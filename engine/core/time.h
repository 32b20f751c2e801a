#pragma once
// Frame and game time. Game time runs at the time scale; physics runs in fixed steps of scaled
// time, so a time scale of 0 freezes both and 0.01 runs one fixed step per 2 s of real time.

namespace engine {

struct Time {
    /// Seconds of scaled time in one fixed physics step.
    static constexpr float kFixedDeltaTime = 0.02f;
    /// Longest real frame time counted, in seconds; a longer stall is cut to this.
    static constexpr float kMaxFrameTime = 1.0f / 3.0f;

    float timeScale = 1.0f;  ///< multiplier from real to game time, >= 0
    float deltaTime = 0.0f;  ///< scaled seconds of this frame (the fixed step inside FixedUpdate)
    float unscaledDeltaTime = 0.0f;  ///< real seconds of this frame, capped at kMaxFrameTime
    double time = 0.0;               ///< scaled seconds since start
    double unscaledTime = 0.0;       ///< real seconds since start
    double fixedTime = 0.0;          ///< scaled seconds of physics stepped so far
    long long frameCount = 0;        ///< frames begun since start
    bool inFixedStep = false;        ///< true while FixedUpdate and the physics step run
    float fixedDeltaTime() const { return kFixedDeltaTime; }
};

}  // namespace engine
