/*
 * EnableCamera maps a name to one of four objects and, in a single pass, activates it and
 * deactivates the others. Start picks the opening view through the same method.
 */
#include "world/camera_controller.h"

#include "engine/core/game_object.h"

namespace game {

void CameraController::Describe(engine::TypeInfo& t) {
    t.op("EnableCamera", &CameraController::EnableCamera);
}

void CameraController::Start() {
    EnableCamera("camShed");
    // Needed when CameraShed is unset: EnableCamera then returns early and switches nothing off.
    for (engine::GameObject* g : {CameraFences, CameraBridge, CameraTools})
        if (g) g->SetActive(false);
}

void CameraController::EnableCamera(std::string camera) {
    engine::GameObject* shown = camera == "camShed"     ? CameraShed
                                : camera == "camTools"  ? CameraTools
                                : camera == "camBridge" ? CameraBridge
                                : camera == "camFences" ? CameraFences
                                                        : nullptr;
    // Returning here keeps the present view on.
    if (!shown) return;
    for (engine::GameObject* g : {CameraShed, CameraTools, CameraBridge, CameraFences})
        if (g) g->SetActive(g == shown);
}

}  // namespace game
