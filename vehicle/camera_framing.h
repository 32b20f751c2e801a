#pragma once
// Fitting a box on screen between the HUD's top strip and its bottom dial: the driving camera
// rig frames the followed bus with it, and a fixed view camera the place it looks at.

#include "engine/core/math.h"

namespace engine {

class Camera;
class Transform;

/// A box in the frame of `body`: centre and half size, metres.
struct FramedBox {
    const Transform* body = nullptr;
    Vec3 centre{0, 0, 0};
    Vec3 halfSize{0, 0, 0};
};

/// Tilts `rotation` (`cam` standing at `eye`, on a window of `screen` pixels) about its own
/// horizontal axis so the box sits in the free band between the shares `coveredTop` and
/// `coveredBottom` of the screen's height. It tilts no more than it takes to bring the box
/// inside the band, or with `onBottom` until the box stands on the band's bottom edge, and
/// never by more than `maxTiltRad` (negative: any tilt). True when the box fits the band;
/// false otherwise, the rotation then tilted only with `onBottom` and any tilt allowed.
bool frameBoxInBand(const Camera& cam, Vec2 screen, const FramedBox& box, float coveredTop,
                    float coveredBottom, Vec3 eye, Quat& rotation, float maxTiltRad, bool onBottom);

}  // namespace engine
