/*
 * Chooses its camera's post-process material each frame and requests a depth texture.
 */
#include "world/snow.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"

namespace game {

void Snow::Awake() {
    updateSpeed = 100.0f;
}

void Snow::Start() {
    cam = gameObject().GetComponent<engine::Camera>();
    if (!cam) return;
    cam->depthTexture = true;
    // Scales the size the camera already has: 5 with a plane scale of 2 becomes 10.
    if (snowPlane) cam->orthographicSize *= snowPlane->transform().localScale().x;
}

void Snow::LateUpdate() {
    if (!cam) return;
    if (blitmat) blitmat->setFloat("_Speed", updateSpeed);
    if (backgroundset) {
        cam->postProcess = blitmat;
    } else {
        cam->postProcess = white;
        backgroundset = true;
    }
}

}  // namespace game
