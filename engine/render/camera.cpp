/*
 * Registers enabled cameras with the scene's RenderWorld and converts between world space and
 * window pixels. Both directions build on aspect(), viewMatrix() and projectionMatrix(), so they
 * match each other only when given the same screen size.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/render_world.h"

namespace engine {

void Camera::OnEnable() {
    scene().service<RenderWorld>().add(this);
}
void Camera::OnDisable() {
    if (auto* w = scene().findService<RenderWorld>()) w->remove(this);
}

float Camera::aspect(Vec2 screen) const {
    const float w = screen.x * rect.z, h = screen.y * rect.w;
    return h > 0 ? w / h : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const Mat4 rigid = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // The transform's scale is left out. The flip is applied last, so a point 5 m ahead ends at
    // eye z -5.
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(rigid);
}

Mat4 Camera::projectionMatrix(float a) const {
    if (projection == Projection::Orthographic) {
        const float h = orthographicSize, w = orthographicSize * a;
        return glm::ortho(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspective(glm::radians(fieldOfViewDeg), a, nearClip, farClip);
}

Ray Camera::screenPointToRay(Vec2 p, Vec2 screen) const {
    const float sx = screen.x > 0 ? p.x / screen.x : 0.5f;
    // Window y runs down and GL's runs up: with a full rect on 1280 x 720, (960, 180) gives sx =
    // sy = 0.75 and nx = ny = 0.5.
    const float sy = screen.y > 0 ? 1.0f - p.y / screen.y : 0.5f;
    const float nx = (sx - rect.x) / rect.z * 2.0f - 1.0f;
    const float ny = (sy - rect.y) / rect.w * 2.0f - 1.0f;
    const Mat4 inv = glm::inverse(projectionMatrix(aspect(screen)) * viewMatrix());
    Vec4 a = inv * Vec4(nx, ny, -1, 1);
    Vec4 b = inv * Vec4(nx, ny, 1, 1);
    a /= a.w;
    b /= b.w;
    Ray r;
    // The origin lies on the near plane, not at the camera's position, which also suits the
    // parallel rays of an orthographic view.
    r.origin = Vec3(a);
    r.direction = glm::normalize(Vec3(b) - Vec3(a));
    return r;
}

Ray Camera::screenPointToRay(Vec2 p) const {
    return screenPointToRay(p, engine().input().screenSize());
}

Vec3 Camera::worldToScreenPoint(const Vec3& world, Vec2 screen) const {
    const Vec4 eye = viewMatrix() * Vec4(world, 1);
    Vec4 clip = projectionMatrix(aspect(screen)) * eye;
    // In perspective, w is near 0 for a point level with the camera, which stays undivided. A
    // point behind comes out mirrored with negative z, so check z before using x and y.
    if (std::abs(clip.w) > 1e-9f) clip /= clip.w;
    const float sx = rect.x + (clip.x * 0.5f + 0.5f) * rect.z;
    const float sy = rect.y + (clip.y * 0.5f + 0.5f) * rect.w;
    return {sx * screen.x, (1.0f - sy) * screen.y, -eye.z};
}

}  // namespace engine
