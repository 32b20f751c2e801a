#include "scenes/level_zones.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/prefab_kit.h"
#include "level/chk_point_script.h"
#include "level/collider_for_game_over.h"
#include "level/collider_handler.h"
#include "level/complete_script2.h"
#include "level/fail_script3.h"
#include "level/game_failed_script2.h"
#include "level/power_camera_reset.h"
#include "level/rset_script.h"
#include "scenes/bus_prefab.h"
#include "scenes/level_dialogs.h"
#include "vehicle/vehicle_controller.h"

namespace game {

namespace {

// A checkpoint's flags: a post with a green and white flag each side of the road, on the edges
// of the gate. Hidden once the bus has passed.
engine::GameObject& checkpointFlags(engine::GameObject& gate) {
    engine::Scene& s = gate.scene();
    engine::GameObject& flags = s.CreateGameObject("CheckpointFlags", &gate.transform());
    const auto* box = gate.GetComponent<engine::BoxCollider>();
    const float half = box ? box->size.x * 0.5f : 6.0f;
    const auto post = engine::mesh_kit::box({0.15f, 3.2f, 0.15f});
    const auto cloth = engine::mesh_kit::box({0.04f, 0.7f, 1.1f});
    auto pole = engine::Material::make("checkpoint post", {0.9f, 0.9f, 0.9f, 1});
    auto green = engine::Material::make("checkpoint flag", {0.1f, 0.75f, 0.25f, 1});
    green->emission = {0.05f, 0.3f, 0.1f};
    for (float side : {-1.0f, 1.0f}) {
        auto& p = engine::prefab_kit::meshObject(s, "Post", post, pole, &flags.transform(),
                                                 {side * half, 1.6f, 0});
        p.GetComponent<engine::MeshRenderer>()->castShadows = false;
        engine::prefab_kit::meshObject(s, "Flag", cloth, green, &flags.transform(),
                                       {side * half, 2.8f, 0.6f});
    }
    return flags;
}

}  // namespace

void attachLevelZones(engine::GameObject& level, const LevelDialogs& dialogs) {
    engine::Transform* zones = level.transform().Find("Zones");
    if (!zones) return;
    for (engine::Transform* child : zones->children()) {
        engine::GameObject& z = child->gameObject();
        const std::string& name = z.name();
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
        else if (name.rfind("Checkpoint", 0) == 0)
            z.AddComponent<ChkPointScript>().chkp = &checkpointFlags(z);
    }
}

void attachBusZones(const BusParts& bus, float driveForceScale, engine::VehicleCameraRig* rig,
                    const LevelDialogs& dialogs, engine::GameObject* offerZone,
                    engine::Vec3 spawnPosition, engine::Quat spawnRotation,
                    const std::vector<engine::Vec3>& route) {
    // The body shell is the bus's "Player" collider that meets the zones.
    for (engine::Transform* child : bus.root->transform().children()) {
        engine::GameObject& g = child->gameObject();
        if (!g.CompareTag("Player")) continue;
        auto& follow = g.AddComponent<powerCameraReset>();
        follow.cam = rig;
        follow.driveForceScale = driveForceScale;
        break;
    }
    auto& reset = bus.root->AddComponent<RsetScript>();
    reset.Busses = bus.model;
    reset.dia = dialogs.offerDialog;
    reset.collide = offerZone;
    reset.spawnPosition = spawnPosition;
    reset.spawnRotation = spawnRotation;
    reset.route = route;
    bindOfferDialog(dialogs, reset);
}

}  // namespace game
