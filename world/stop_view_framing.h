#pragma once
// A stop's parking camera keeps the stop area, where the bus stands, clear of the HUD: from
// the spot the level gives it, it stands back along its line of sight (never nearer) and tilts
// until the whole area sits between the HUD's top strip and its speed dial.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace game {

class StopViewFraming final : public engine::Component {
public:
    /// The stop area's object, and the area as a box in its frame (centre, half size; metres).
    engine::Handle<engine::Transform> area;
    engine::Vec3 areaCentre{0, 0, 0};
    engine::Vec3 areaHalfSize{2, 2, 7};
    /// Shares of the screen's height the HUD covers at the top and at the bottom, for a window
    /// of the given size in pixels; null: none.
    std::function<float(engine::Vec2 screenSize)> coveredTop, coveredBottom;
    /// The farthest it stands back, as a multiple of its given distance.
    float maxScale = 4.0f;

    void Start() override;
    void LateUpdate() override;

private:
    engine::Vec3 givenEye_{0, 0, 0};  ///< where the level put the camera
    engine::Vec3 aim_{0, 0, 0};       ///< the point it looked at from there
};

}  // namespace game
