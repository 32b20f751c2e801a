/*
 * Joins a level's stops to the buses and to the on-screen pieces that report on them. A first pass
 * over the buses adds door animators and hidden seated figures, moves the matching copy's boarding
 * spots to the bus's front door, and puts a crash penalty on its shell. The roots and doors
 * gathered there are then copied into every stop, so that pass has to finish first. Door presses
 * are routed to whichever stop is waiting at that moment. openEveryStop is separate and prepares
 * the same stops for free drive.
 */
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
#include "rules/crash_xp_deduction_script.h"
#include "scenes/bus_prefab.h"
#include "scenes/gameplay_hud.h"
#include "scenes/level_environment.h"
#include "scenes/stop_hud.h"
#include "vehicle/path_mover.h"
#include "vehicle/vehicle_camera_rig.h"
#include "vehicle/vehicle_controller.h"
#include "world/stop_view_framing.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;

// Indexed by row * 3 + seat, so six entries exactly cover two rows of three; another seat or row
// needs more colours, or the read runs past the end.
const Vec4 kSeatedShirts[] = {{0.3f, 0.5f, 0.85f, 1},   {0.8f, 0.3f, 0.25f, 1},
                              {0.3f, 0.65f, 0.35f, 1},  {0.75f, 0.65f, 0.25f, 1},
                              {0.55f, 0.35f, 0.65f, 1}, {0.2f, 0.2f, 0.25f, 1}};

// The bus's shell: the solid collider tagged "Player" that meets obstacles.
engine::BoxCollider* shellOf(const BusParts& bus) {
    // Looks at direct children alone and passes over a tagged child without a box collider. A null
    // result leaves the bus with no seated figures and no crash penalty, though its doors are
    // still wired.
    for (engine::Transform* c : bus.root->transform().children()) {
        GameObject& g = c->gameObject();
        if (!g.CompareTag("Player")) continue;
        if (auto* box = g.GetComponent<engine::BoxCollider>()) return box;
    }
    return nullptr;
}

// "Sitting1" (left row) and "Sitting2" (right row): three seated figures each, hidden until
// their passenger boards. The rows stay active so the stops can find them by name.
void addSeats(engine::Scene& s, const BusParts& bus) {
    const engine::BoxCollider* shell = shellOf(bus);
    if (!shell) return;
    const Vec3 size = shell->size;
    // The floor is the shell's local y less half its height, raised by 0.1: a shell 3 high at y
    // 1.8 gives 1.8 - 1.5 + 0.1 = 0.4.
    const float floorY = shell->transform().localPosition().y - size.y * 0.5f + 0.1f;
    for (int row = 0; row < 2; ++row) {
        GameObject& seats =
            s.CreateGameObject(row == 0 ? "Sitting1" : "Sitting2", &bus.root->transform());
        const float x = (row == 0 ? -1.0f : 1.0f) * (size.x * 0.5f - 0.55f);
        for (int i = 0; i < 3; ++i) {
            GameObject& p = engine::prefab_kit::person(s, kSeatedShirts[size_t(row * 3 + i)]);
            p.setName("Seated" + std::to_string(i + 1));
            p.transform().SetParent(&seats.transform(), false);
            // The factors are 0.22, 0.08 and -0.06 of the shell's length, so Seated1 is nearest
            // the front: a shell 10 long puts them at z 2.2, 0.8 and -0.6.
            p.transform().setLocalPosition({x, floorY, size.z * (0.22f - 0.14f * float(i))});
            p.transform().setLocalScale({1, 0.8f, 1});
            p.SetActive(false);
        }
    }
}

// Where a passenger boards `bus`: just outside the middle of its front door, in the bus's
// own frame (the bus is built at the origin facing +Z).
Vec3 doorStep(const BusParts& bus) {
    const engine::Transform& root = bus.root->transform();
    if (!bus.frontDoor) return {1.85f, 0, 3.8f};
    const engine::Transform& door = bus.frontDoor->transform();
    const engine::Transform* leaf = door.Find("Leaf");
    // The leaf's position is preferred to the door object's own. Going from world space into the
    // bus's frame lets the same offset be replayed at any stop.
    Vec3 p = root.inverseTransformPoint((leaf ? *leaf : door).position());
    // Steps 0.6 further out along +X and drops to y 0: a leaf at x 1.25 gives 1.85.
    return {p.x + 0.6f, 0, p.z};
}

// Moves a copy's boarding spots to its own bus's front door: the arrival trigger and the
// walks' last point at an intermediate stop, the walks' first point at the final stop.
void fitDoors(GameObject& copy, const BusParts& bus) {
    const Vec3 step = doorStep(bus);
    for (engine::Transform* t : copy.transform().children()) {
        GameObject& stop = t->gameObject();
        // Reads the step in the stop's own frame, as if the bus were parked exactly on the stop's
        // origin and facing its way.
        const Vec3 door = stop.transform().transformPoint(step);
        const bool alighting = stop.GetComponent<FinalPositionScript>() != nullptr;
        if (!alighting && !stop.GetComponent<ParkingPositionScript>()) continue;
        if (engine::Transform* end = stop.transform().Find("PassengerEndPosition"))
            end->setPosition(door);
        for (const char* group : {"Characters", "Characters1"}) {
            engine::Transform* g = stop.transform().Find(group);
            if (!g) continue;
            for (engine::Transform* p : g->children()) {
                auto* mover = p->gameObject().GetComponent<engine::PathMover>();
                // A walk without points is left alone, since front() and back() need at least one.
                if (!mover || mover->points.empty()) continue;
                (alighting ? mover->points.front() : mover->points.back()) = door;
                // A passenger getting off must also stand at the door, not just have the walk
                // start there; one boarding keeps its waiting place and ends at the door.
                if (alighting) p->setPosition(door);
            }
        }
    }
}

// Door animators: "open" swings each leaf out, "close" back.
std::vector<GameObject*> addDoorAnimators(const BusParts& bus) {
    std::vector<GameObject*> out;
    for (GameObject* door : {bus.frontDoor, bus.backDoor}) {
        if (!door) continue;
        auto& a = door->AddComponent<engine::Animator>();
        // The turn is added to the door's resting pose: -100 degrees about Y, over 0.8 seconds.
        engine::anim::setupDoor(a, "", {0, -100, 0}, 0.8f);
        out.push_back(door);
    }
    return out;
}

}  // namespace

void wireStops(engine::Scene& s, const GameplayHud& hud, const std::vector<BusParts>& buses,
               GameObject& level) {
    GameObject* mainCamera = s.Find("Main Camera");
    engine::VehicleCameraRig* rig =
        mainCamera ? mainCamera->GetComponent<engine::VehicleCameraRig>() : nullptr;
    const StopHud stopHud = buildStopHud(s, *hud.canvas);

    std::vector<GameObject*> roots, doors;
    for (size_t i = 0; i < buses.size(); ++i) {
        const BusParts& bus = buses[i];
        roots.push_back(bus.root);
        for (GameObject* d : addDoorAnimators(bus)) doors.push_back(d);
        addSeats(s, bus);
        // Copies are numbered from 1, so buses[0] is fitted to PerBus/Bus1; a bus with no copy in
        // this level is skipped.
        if (engine::Transform* copy = level.transform().Find("PerBus/Bus" + std::to_string(i + 1)))
            fitDoors(copy->gameObject(), bus);
        if (engine::BoxCollider* shell = shellOf(bus)) {
            auto& penalty = shell->gameObject().AddComponent<crashXpDeductionScript>();
            penalty.crashtext = stopHud.crashText;
            penalty.xptext = hud.cashText;
            penalty.crashbox = stopHud.crashBox;
            penalty.smilys = stopHud.smilys;
            penalty.cam = rig;
            penalty.brakeCue = stopHud.brakeCue;
        }
    }

    GameObject& doorButton = stopHud.doorButton->gameObject();
    // Generic because both stop classes are filled through the same member names. Run it once per
    // stop: each call adds another StopViewFraming to the stop's camera.
    auto shared = [&](auto& stop) {
        stop.parkingImage = stopHud.parkingGauge;
        stop.MainCamera = mainCamera;
        if (engine::Transform* cam = stop.transform().Find("ParkingCamera")) {
            stop.ParkingCamera = &cam->gameObject();
            // The stop's view keeps the area, and the bus in it, clear of the HUD.
            auto& framing = cam->gameObject().AddComponent<StopViewFraming>();
            framing.area = &stop.transform();
            if (const auto* box = stop.gameObject().template GetComponent<engine::BoxCollider>()) {
                framing.areaCentre = box->center;
                framing.areaHalfSize = box->size * 0.5f;
            }
            framing.coveredTop = hudCoveredTop(hud.messageBand);
            framing.coveredBottom = hudCoveredBottom(hud.speedDial);
        }
        // Every stop gets all the buses, not just the one its copy belongs to; the door list is
        // flat, front before back, bus after bus.
        stop.Buses = engine::handlesTo(roots);
        stop.PlusPoint = stopHud.plusPoint;
        stop.pluspointText = stopHud.plusPointText;
        stop.xpText = hud.cashText;
        stop.busanim = engine::handlesTo(doors);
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
    // The waiting stop is looked up at each press, so the listener holds no stop pointer that
    // could go stale; with none waiting, the press does nothing.
    stopHud.doorButton->onClick.addListener([scene] {
        if (ParkingPositionScript* stop = ParkingPositionScript::awaitingDoors(*scene))
            stop->DoorOpenButtonClicked();
    });
    auto& keys = s.CreateGameObject("DoorButtonKeys").AddComponent<DoorButtonKeys>();
    keys.doorButton = stopHud.doorButton;
}

void openEveryStop(GameObject& level) {
    engine::Transform* perBus = level.transform().Find("PerBus");
    if (!perBus) return;
    // Goes exactly two levels down, to the direct children of each copy. The copies' own active
    // state is left as it was.
    for (engine::Transform* copy : perBus->children())
        for (engine::Transform* t : copy->children()) {
            GameObject& g = t->gameObject();
            if (auto* stop = g.GetComponent<ParkingPositionScript>()) {
                // The links are cleared before SetActive, so whatever runs on activation already
                // finds them empty.
                stop->bus1FinalPosition = stop->bus2FinalPosition = stop->bus3FinalPosition =
                    stop->bus4FinalPosition = stop->bus5FinalPosition = nullptr;
                g.SetActive(true);
            } else if (g.GetComponent<FinalPositionScript>()) {
                g.SetActive(true);
            }
        }
}

}  // namespace game
