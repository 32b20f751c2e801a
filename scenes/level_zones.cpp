/*
 * Turns plain trigger volumes and a finished bus into working ones by adding components to them.
 * attachLevelZones walks the direct children of "Zones" and picks one component for each by its
 * name or tag. attachBusZones works on the bus instead, putting the zone follower on a tagged
 * child and both reset components on the root. The offer dialog links the two, since offer zones
 * and the bus's reset are handed the same one.
 */
#include "scenes/level_zones.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "level/chk_point_script.h"
#include "level/collider_for_game_over.h"
#include "level/collider_handler.h"
#include "level/complete_script2.h"
#include "level/fail_script3.h"
#include "level/game_failed_script2.h"
#include "level/power_camera_reset.h"
#include "level/reset_on_road.h"
#include "level/rset_script.h"
#include "scenes/bus_prefab.h"
#include "scenes/level_dialogs.h"
#include "vehicle/vehicle_camera_rig.h"
#include "vehicle/vehicle_controller.h"

namespace game {

void attachLevelZones(engine::GameObject& level, const LevelDialogs& dialogs) {
    engine::Transform* zones = level.transform().Find("Zones");
    if (!zones) return;
    for (engine::Transform* child : zones->children()) {
        engine::GameObject& z = child->gameObject();
        const std::string& name = z.name();
        // The first match wins, so the finish is settled by name before tags are looked at. A
        // child that matches no branch, such as "powerCollider", gets nothing here.
        if (name == "FinishZone")
            z.AddComponent<CompleteScript2>();
        else if (z.CompareTag("FailDelayed"))
            z.AddComponent<ColliderForGameOver>();
        else if (z.CompareTag("FailImmediate"))
            z.AddComponent<FailScript3>();
        else if (z.CompareTag("FailImmediateFollow"))
            z.AddComponent<ColliderHandler>();
        else if (z.CompareTag("FailOffer"))
            z.AddComponent<GameFailedScript2>().dia = dialogs.offerDialog;
        else if (name.rfind("Checkpoint", 0) == 0) {
            // The prefix test lets numbered gates such as "Checkpoint0" and "Checkpoint12" in; one
            // without a "Marker" child gets a null chkp.
            engine::Transform* marker = z.transform().Find("Marker");
            z.AddComponent<ChkPointScript>().chkp = marker ? &marker->gameObject() : nullptr;
        }
    }
}

void attachBusZones(const BusParts& bus, float driveForceScale, engine::VehicleCameraRig* rig,
                    const LevelDialogs& dialogs, engine::GameObject* offerZone,
                    engine::Vec3 spawnPosition, engine::Quat spawnRotation,
                    const std::vector<engine::Vec3>& route) {
    // The body shell is the bus's "Player" collider that meets the zones.
    for (engine::Transform* child : bus.root->transform().children()) {
        engine::GameObject& g = child->gameObject();
        // Only the first child tagged "Player" gets the follower.
        if (!g.CompareTag("Player")) continue;
        auto& follow = g.AddComponent<powerCameraReset>();
        follow.cam = rig;
        follow.driveForceScale = driveForceScale;
        break;
    }
    // Runs even when the loop found no tagged child, so the resets never depend on the follower.
    auto& reset = bus.root->AddComponent<RsetScript>();
    reset.Busses = bus.model;
    reset.dia = dialogs.offerDialog;
    reset.collide = offerZone;
    reset.spawnPosition = spawnPosition;
    reset.spawnRotation = spawnRotation;
    reset.route = route;
    bindOfferDialog(dialogs, reset);
    bus.root->AddComponent<ResetOnRoad>().route = route;
}

}  // namespace game
