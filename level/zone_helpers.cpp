/*
 * Small lookups for zone code, done afresh by tag, type or name on every call, with nothing cached
 * in between.
 */
#include "level/zone_helpers.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "rules/level_controls.h"
#include "vehicle/vehicle_camera_rig.h"

namespace game {

bool isPlayer(const engine::Collider& other) {
    return other.gameObject().CompareTag("Player");
}

LevelController* levelController(const engine::Component& from) {
    return from.scene().FindObjectOfType<LevelController>();
}

void setFollowCamera(const engine::Component& from, bool on) {
    // A scene without that object, or a camera without a rig, is left as it is.
    if (engine::GameObject* cam = from.scene().Find("Main Camera"))
        if (auto* rig = cam->GetComponent<engine::VehicleCameraRig>()) rig->setEnabled(on);
}

}  // namespace game
