#pragma once
// Where the chase camera rests behind a bus: the camera rig starts there, a bus's view
// configuration and a bus file that leaves a value out fall back to it, and the camera zones
// let the follow distance and height come back to it.

namespace engine {

struct ViewDefaults {
    /// Metres behind the bus for the chase camera; the orbit camera's resting distance.
    static constexpr float kDistanceM = 9.28f;
    /// Metres above the bus for the chase camera.
    static constexpr float kHeightM = 5.3f;
    /// Per second: how fast the chase camera swings round behind the bus.
    static constexpr float kDampingPerS = 3.0f;
    /// Metres: closest the orbit camera may be zoomed to the bus.
    static constexpr float kMinDistanceM = 4.0f;
    /// Degrees above the horizon: lowest the orbit camera may be dragged down to.
    static constexpr float kMinHeightDeg = 5.0f;
};

}  // namespace engine
