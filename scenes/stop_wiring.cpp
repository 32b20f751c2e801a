#include "scenes/stop_wiring.h"

#include <string>

#include "engine/anim/anim_presets.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/render/prefab_kit.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "level/door_button_keys.h"
#include "level/final_position_script.h"
#include "level/parking_position_script.h"
#include "level/register_level.h"
#include "rules/crash_xp_deduction_script.h"
#include "rules/register_rules.h"
#include "scenes/bus_prefab.h"
#include "scenes/gameplay_hud.h"
#include "scenes/stop_hud.h"
#include "vehicle/vehicle_camera_rig.h"
#include "vehicle/vehicle_controller.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;

const Vec4 kSeatedShirts[] = {{0.3f, 0.5f, 0.85f, 1},   {0.8f, 0.3f, 0.25f, 1},
                              {0.3f, 0.65f, 0.35f, 1},  {0.75f, 0.65f, 0.25f, 1},
                              {0.55f, 0.35f, 0.65f, 1}, {0.2f, 0.2f, 0.25f, 1}};

// "Sitting1" (left row) and "Sitting2" (right row): three seated figures each, hidden until
// their passenger boards. The rows stay active so the stops can find them by name.
void addSeats(engine::Scene& s, const BusParts& bus, int busNumber) {
    const BusModel model = busModel(busNumber);
    const Vec3 size = model.rig.bodySize;
    const float floorY = model.rig.bodyClearance + 0.1f;
    for (int row = 0; row < 2; ++row) {
        GameObject& seats =
            s.CreateGameObject(row == 0 ? "Sitting1" : "Sitting2", &bus.root->transform());
        const float x = (row == 0 ? -1.0f : 1.0f) * (size.x * 0.5f - 0.55f);
        for (int i = 0; i < 3; ++i) {
            GameObject& p = engine::prefab_kit::person(s, kSeatedShirts[size_t(row * 3 + i)]);
            p.setName("Seated" + std::to_string(i + 1));
            p.transform().SetParent(&seats.transform(), false);
            p.transform().setLocalPosition({x, floorY, size.z * (0.22f - 0.14f * float(i))});
            p.transform().setLocalScale({1, 0.8f, 1});
            p.SetActive(false);
        }
    }
}

// Door animators: "open" swings each leaf out, "close" back.
std::vector<GameObject*> addDoorAnimators(const BusParts& bus) {
    std::vector<GameObject*> out;
    for (GameObject* door : {bus.frontDoor, bus.backDoor}) {
        if (!door) continue;
        auto& a = door->AddComponent<engine::Animator>();
        engine::anim::setupDoor(a, "", {0, -100, 0}, 0.8f);
        out.push_back(door);
    }
    return out;
}

// The bus's shell: the solid collider tagged "Player" that meets obstacles.
GameObject* shellOf(const BusParts& bus) {
    for (engine::Transform* c : bus.root->transform().children()) {
        GameObject& g = c->gameObject();
        if (g.CompareTag("Player") && g.GetComponent<engine::BoxCollider>()) return &g;
    }
    return nullptr;
}

}  // namespace

void wireStops(engine::Scene& s, const GameplayHud& hud, const std::vector<BusParts>& buses,
               GameObject& level) {
    GameObject* mainCamera = s.Find("Main Camera");
    engine::VehicleCameraRig* rig =
        mainCamera ? mainCamera->GetComponent<engine::VehicleCameraRig>() : nullptr;
    registerLevelComponents();
    registerRulesComponents();
    const StopHud stopHud = buildStopHud(s, *hud.canvas);

    std::vector<GameObject*> roots, doors;
    for (size_t i = 0; i < buses.size(); ++i) {
        const BusParts& bus = buses[i];
        roots.push_back(bus.root);
        for (GameObject* d : addDoorAnimators(bus)) doors.push_back(d);
        addSeats(s, bus, int(i) + 1);
        if (GameObject* shell = shellOf(bus)) {
            auto& penalty = shell->AddComponent<crashXpDeductionScript>();
            penalty.crashtext = stopHud.crashText;
            penalty.xptext = hud.cashText;
            penalty.crashbox = stopHud.crashBox;
            penalty.smilys = stopHud.smilys;
            penalty.cam = rig;
            penalty.brakeCue = stopHud.brakeCue;
        }
    }

    GameObject& doorButton = stopHud.doorButton->gameObject();
    auto shared = [&](auto& stop) {
        stop.parkingImage = stopHud.parkingGauge;
        stop.MainCamera = mainCamera;
        if (engine::Transform* cam = stop.transform().Find("ParkingCamera"))
            stop.ParkingCamera = &cam->gameObject();
        stop.Buses = roots;
        stop.PlusPoint = stopHud.plusPoint;
        stop.pluspointText = stopHud.plusPointText;
        stop.xpText = hud.cashText;
        stop.busanim = doors;
        stop.smilys = stopHud.smilys;
    };
    std::vector<ParkingPositionScript*> stops;
    level.GetComponentsInChildren(stops, true);
    for (ParkingPositionScript* stop : stops) {
        shared(*stop);
        stop->OpenGateButton = &doorButton;
    }
    std::vector<FinalPositionScript*> finals;
    level.GetComponentsInChildren(finals, true);
    for (FinalPositionScript* stop : finals) shared(*stop);

    // One door button serves every stop: a press opens the doors of the stop the bus is
    // parked at.
    engine::Scene* scene = &s;
    stopHud.doorButton->onClick.addListener([scene] {
        for (ParkingPositionScript* stop : scene->FindObjectsOfType<ParkingPositionScript>())
            if (stop->parked() && !stop->doorsOpened()) {
                stop->DoorOpenButtonClicked();
                return;
            }
    });
    auto& keys = s.CreateGameObject("DoorButtonKeys").AddComponent<DoorButtonKeys>();
    keys.doorButton = stopHud.doorButton;
}

}  // namespace game
