/*
 * Start turns the level's camera pose into a fixed eye and aim point; each frame LateUpdate
 * searches outward along that line for the first eye from which the area fits the free band.
 */
#include "world/stop_view_framing.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "vehicle/camera_framing.h"

namespace game {

using engine::Vec3;

void StopViewFraming::Start() {
    givenEye_ = transform().position();
    // The point straight ahead of the given view, as far off as the area's centre.
    const Vec3 centre = area ? area->transformPoint(areaCentre) : givenEye_;
    aim_ = givenEye_ + transform().forward() * glm::length(centre - givenEye_);
}

void StopViewFraming::LateUpdate() {
    const auto* cam = gameObject().GetComponent<engine::Camera>();
    // Nobody sees the picture of a headless run.
    if (!cam || !area || engine().headless()) return;
    const engine::Vec2 screen = engine().input().screenSize();
    const float top = coveredTop ? coveredTop(screen) : 0.0f;
    const float bottom = coveredBottom ? coveredBottom(screen) : 0.0f;
    const engine::FramedBox box{area, areaCentre, areaHalfSize};
    // Scale 1 is the given spot; with the aim 20 m off, the tries stand 20 m, 22 m, 24 m away, up
    // to about 80 m at maxScale 4.
    for (float s = 1.0f;; s += 0.1f) {
        const bool last = s >= maxScale;
        const Vec3 eye = aim_ + (givenEye_ - aim_) * s;
        engine::Quat r = engine::lookRotation(aim_ - eye);
        // The last try is taken even when the box does not fit, so the search ends with a pose
        // set.
        if (engine::frameBoxInBand(*cam, screen, box, top, bottom, eye, r, -1.0f, last) || last) {
            transform().setPositionAndRotation(eye, r);
            return;
        }
    }
}

}  // namespace game
