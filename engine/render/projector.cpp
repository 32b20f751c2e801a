/*
 * Registers enabled projectors with the scene's RenderWorld and computes the matrix that maps
 * world points into a projector's clip space.
 */
#include "engine/render/projector.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace engine {

void Projector::OnEnable() {
    scene().service<RenderWorld>().add(this);
}
void Projector::OnDisable() {
    if (auto* w = scene().findService<RenderWorld>()) w->remove(this);
}

Mat4 Projector::viewProjection() const {
    const Transform& t = transform();
    const Mat4 rigid = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // GL views look along -z while the projector faces +z, so z is flipped: a point 5 m ahead gets
    // z = -5. The transform's scale is left out.
    const Mat4 view = glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(rigid);
    const Mat4 proj =
        orthographic
            ? glm::ortho(-orthographicSize * aspectRatio, orthographicSize * aspectRatio,
                         -orthographicSize, orthographicSize, nearClip, farClip)
            : glm::perspective(glm::radians(fieldOfViewDeg), aspectRatio, nearClip, farClip);
    return proj * view;
}

}  // namespace engine
