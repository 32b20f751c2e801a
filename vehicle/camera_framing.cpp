#include "vehicle/camera_framing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace engine {

bool frameBoxInBand(const Camera& cam, Vec2 screen, const FramedBox& box, float coveredTop,
                    float coveredBottom, Vec3 eye, Quat& rotation, float maxTiltRad,
                    bool onBottom) {
    if (!box.body) return true;
    const float aspect = cam.aspect(screen);
    const float tanHalf = std::tan(glm::radians(cam.fieldOfViewDeg * 0.5f));
    const float below = std::clamp(coveredBottom, 0.0f, 0.8f);
    const float above = std::clamp(coveredTop, 0.0f, 0.8f - below);
    const bool anyTilt = maxTiltRad < 0.0f;
    // The free band, in tangents of the vertical angle from the view axis.
    const float margin = 0.04f;
    const float top = tanHalf * (1.0f - 2.0f * (above + margin));
    const float bottom = tanHalf * (2.0f * (below + margin) - 1.0f);
    const float side = tanHalf * aspect * (1.0f - 2.0f * margin);
    Quat r = rotation;
    bool fits = true;
    for (int pass = 0; pass < 3; ++pass) {
        const Quat inv = glm::inverse(r);
        float lo = 1e9f, hi = -1e9f, wide = 0;
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner = box.centre + Vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f,
                                                  i & 4 ? 1.0f : -1.0f) *
                                                 box.halfSize;
            const Vec3 v = inv * (box.body->transformPoint(corner) - eye);
            if (v.z < 0.3f) return false;  // a corner beside or behind the camera
            lo = std::min(lo, v.y / v.z);
            hi = std::max(hi, v.y / v.z);
            wide = std::max(wide, std::fabs(v.x / v.z));
        }
        // A box too big for the band (a bus pitching as it brakes hard, a camera pulled in
        // by something in the way) still stands on the band's bottom edge when asked: the
        // dial stays clear and the top strip takes what is left over.
        fits = hi - lo <= top - bottom && wide <= side;
        if (!fits && !(anyTilt && onBottom)) return false;
        float tilt = 0.0f;
        if (lo < bottom || onBottom)
            tilt = std::atan(lo) - std::atan(bottom);
        else if (hi > top)
            tilt = std::atan(hi) - std::atan(top);
        if (std::fabs(tilt) < 1e-3f) break;
        if (!anyTilt && std::fabs(tilt) > maxTiltRad) return false;
        r = r * glm::angleAxis(-tilt, kRight);
    }
    rotation = r;
    return fits;
}

}  // namespace engine
