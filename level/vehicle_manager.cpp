/*
 * Starts the chosen level with the chosen bus, then switches buses and camera views during play.
 * levelStart reads the stored numbers, corrects them, parks the buses, selects one, places it at
 * the spawn pose and turns on the level's objects. Later changes go through SelectVehicle, which
 * disables the old bus before it enables the new one. The drive input and telemetry may sit on
 * each bus or be shared on this object, and SetupVehicleComponents decides which of them runs.
 */
#include "level/vehicle_manager.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/core/log.h"
#include "engine/input/bindings.h"
#include "engine/ui/text.h"
#include "rules/drive_controls.h"
#include "rules/game_constants.h"
#include "rules/level_numbers.h"
#include "rules/run_state.h"
#include "vehicle/vehicle_camera_rig.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_damage.h"
#include "vehicle/vehicle_telemetry.h"

namespace game {

void VehicleManager::Describe(engine::TypeInfo& t) {
    t.op("cameraClicked", &VehicleManager::cameraClicked)
        .op("SelectVehicle", &VehicleManager::SelectVehicle)
        .op("SelectPreviousVehicle", &VehicleManager::SelectPreviousVehicle)
        .op("SelectNextVehicle", &VehicleManager::SelectNextVehicle);
}

void VehicleManager::OnEnable() {
    // Either lookup may come back null; SetupVehicleComponents then works with the bus's own
    // components.
    m_commonInput = gameObject().GetComponent<DriveControls>();
    m_commonTelemetry = gameObject().GetComponent<engine::VehicleTelemetry>();
}

void VehicleManager::Start() {
    levelStart();
}

void VehicleManager::levelStart() {
    auto& store = engine().store();
    // The test numbers are written to the store, not just to the fields, so they replace the
    // player's stored choice for whatever reads it afterwards.
    if (Scenemode == TestMode) {
        store.setInt(keys::kCurrentLevel, TestingLevelNo);
        store.setInt(keys::kSelectedBus, TestingCarNo);
    }
    currentLevel = store.getInt(keys::kCurrentLevel, 1);
    // The store counts buses from 1 and the list from 0: a stored 3 drives vehicles[2].
    defaultVehicle = store.getInt(keys::kSelectedBus, 1) - 1;

    // The same rule as the scene builder's, so world, label, bus and clock belong together.
    const int stored = currentLevel;
    // The level number indexes both lists, so the shorter one sets the limit: ten levels with
    // eight spawn poses pass 8 to the rule.
    currentLevel = playedLevel(currentLevel, int(std::min(levels.size(), spawnP.size())));
    if (currentLevel != stored)
        engine::logWarn("level", "stored level " + std::to_string(stored) + " plays as level " +
                                     std::to_string(currentLevel));
    const int bus = playedBus(defaultVehicle + 1);
    // Two cases fall back to the first bus: the rule changes the number, or the scene has too few
    // buses. A stored 5 in a scene with three buses ends as index 0.
    if (bus != defaultVehicle + 1 || bus > int(vehicles.size())) {
        engine::logWarn("level", "stored bus " + std::to_string(defaultVehicle + 1) +
                                     " is not in this scene; driving bus 1");
        defaultVehicle = 0;
    }
    // Leaving here keeps started_ false, so Update ignores the bus keys.
    if (vehicles.empty() || levels.empty()) return;

    // Each bus is parked and loses the controls first, so the one selected next is the only one
    // left holding them.
    for (engine::VehicleController* v : vehicles) DisableVehicle(v);
    vehicles[size_t(defaultVehicle)]->gameObject().SetActive(true);
    SelectVehicle(defaultVehicle);
    activeCar = &vehicles[size_t(defaultVehicle)]->gameObject();
    if (LevelText) LevelText->text = "LEVEL " + std::to_string(currentLevel);

    const SpawnPose& spawn = spawnP[size_t(currentLevel - 1)];
    activeCar->transform().setPosition(spawn.position);
    activeCar->transform().setRotation(spawn.rotation);

    // All levels go off before one goes on, so content left active in another level does not show
    // beside it.
    for (engine::GameObject* level : levels) level->SetActive(false);
    engine::GameObject* level = levels[size_t(currentLevel - 1)];
    level->SetActive(true);
    // The level's third child holds content per bus, in the order of the vehicle list: the second
    // bus turns on the child at index 1.
    if (engine::Transform* perBus = level->transform().GetChild(2)) {
        if (engine::Transform* content = perBus->GetChild(defaultVehicle))
            content->gameObject().SetActive(true);
    }
    if (cameraController) cameraController->setEnabled(true);
    started_ = true;
    engine().emit("level_started", {{"level", currentLevel},
                                    {"bus", defaultVehicle + 1},
                                    {"mode", runState(engine()).timeMode ? "career" : "free"}});
}

void VehicleManager::Update() {
    if (!started_) return;
    if (gateOnLevel && !driveKeysLive(runState(engine()), time().frameCount, time().timeScale))
        return;
    const engine::Input& in = engine().input();
    if (engine::actionKeyPressed(in, engine::Action::PreviousBus)) SelectPreviousVehicle();
    if (engine::actionKeyPressed(in, engine::Action::NextBus)) SelectNextVehicle();
}

void VehicleManager::SelectVehicle(int vehicleIdx) {
    // An index past the end is ignored and the current bus stays; a negative one goes on and
    // leaves no bus selected.
    if (vehicleIdx >= int(vehicles.size())) return;
    if (m_currentVehicle) {
        // The old bus must be disabled before the new one is enabled. With shared input both write
        // the same target, and the other order would end with it null.
        DisableVehicle(m_currentVehicle);
        m_currentVehicle = nullptr;
    }
    if (vehicleIdx >= 0) {
        m_currentVehicle = vehicles[size_t(vehicleIdx)];
        EnableVehicle(m_currentVehicle);
    }
    m_currentVehicleIdx = vehicleIdx;
}

// A bus whose object is switched off stands frozen wherever it was built: handing it the
// controls would leave the player with a bus that never moves, so the keys pass it by.
int VehicleManager::nextOutInScene(int step) const {
    const int n = int(vehicles.size());
    int index = m_currentVehicleIdx;
    for (int tries = 0; tries < n; ++tries) {
        // Adding n keeps the index from going negative: with three buses, a step of -1 from 0
        // gives 2.
        index = (index + step + n) % n;
        // A full round has found no other active bus, so the current index is returned, which the
        // callers read as no change.
        if (index == m_currentVehicleIdx) break;
        const engine::VehicleController* v = vehicles[size_t(index)];
        if (v && v->gameObject().activeInHierarchy()) return index;
    }
    return m_currentVehicleIdx;
}

void VehicleManager::SelectPreviousVehicle() {
    if (vehicles.empty()) return;
    const int index = nextOutInScene(-1);
    // Selecting the current bus again would park it and set it up anew, so an unchanged index does
    // nothing.
    if (index != m_currentVehicleIdx) SelectVehicle(index);
}

void VehicleManager::SelectNextVehicle() {
    if (vehicles.empty()) {
        // With no buses, -1 clears the selection.
        SelectVehicle(-1);
        return;
    }
    const int index = nextOutInScene(1);
    if (index != m_currentVehicleIdx) SelectVehicle(index);
}

void VehicleManager::cameraClicked() {
    if (engine::GameObject* click = scene().Find("buttonclick"))
        if (auto* src = click->GetComponent<engine::AudioSource>()) src->Play();
    if (!cameraController) return;
    using M = engine::VehicleCameraRig::Mode;
    // The button goes round SmoothFollow, FixedView1, FixedView2, Orbit and back to SmoothFollow.
    // FixedView3 is not part of the round, but from there a click leads back to SmoothFollow.
    M next = M::SmoothFollow;
    switch (cameraController->mode) {
        case M::FixedView1:
            next = M::FixedView2;
            break;
        case M::FixedView2:
            next = M::Orbit;
            break;
        case M::FixedView3:
            next = M::SmoothFollow;
            break;
        case M::SmoothFollow:
            next = M::FixedView1;
            break;
        case M::Orbit:
            next = M::SmoothFollow;
            break;
    }
    cameraController->mode = next;
}

void VehicleManager::EnableVehicle(engine::VehicleController* vehicle) {
    if (!vehicle) return;
    SetupVehicleComponents(vehicle, true);
    if (m_commonInput) {
        // The mirror and the brake lights that the drive controls switch are this bus's.
        engine::Transform& bus = vehicle->gameObject().transform();
        engine::Transform* mirror = bus.Find("Mirror");
        engine::Transform* lights = bus.Find("BrakeLights");
        m_commonInput->mirror = mirror ? &mirror->gameObject() : nullptr;
        // Emptied first, or the lights of the bus driven before would still be switched along with
        // this one's.
        m_commonInput->brakelight.clear();
        if (lights) m_commonInput->brakelight.push_back(&lights->gameObject());
        if (mirror) mirror->gameObject().SetActive(!m_commonInput->isdriving);
    }
    if (!cameraController) return;
    // The bus's view configuration when it has one, else just the bus as target; then the
    // follow state restarts from the bus's pose.
    cameraController->followVehicle(vehicle->gameObject().transform());
}

// Takes the controls from a bus and parks it; its object stays active, so it remains in the scene
// and the bus keys can still find it.
void VehicleManager::DisableVehicle(engine::VehicleController* vehicle) {
    if (!vehicle) return;
    SetupVehicleComponents(vehicle, false);
    vehicle->park();
    // Left behind: its mirror and brake lights no longer answer to the controls.
    engine::Transform& bus = vehicle->gameObject().transform();
    for (const char* part : {"Mirror", "BrakeLights"})
        if (engine::Transform* t = bus.Find(part)) t->gameObject().SetActive(false);
}

void VehicleManager::SetupVehicleComponents(engine::VehicleController* vehicle, bool enabled) {
    engine::GameObject& bus = vehicle->gameObject();
    auto* ownInput = bus.GetComponent<DriveControls>();
    auto* ownTelemetry = bus.GetComponent<engine::VehicleTelemetry>();

    // The same switching for the drive input and for the telemetry overlay.
    auto apply = [&](auto* own, auto* shared) {
        // With both components present, overrideVehicleComponents decides: when set, the shared
        // one runs and is aimed at the bus; otherwise the bus's own one follows enabled and the
        // shared one is off. With just one present, that one is used. Disabling clears the shared
        // target but leaves the shared component on.
        if (own && shared) {
            if (overrideVehicleComponents) {
                own->setEnabled(false);
                shared->setEnabled(true);
                shared->target = enabled ? vehicle : nullptr;
            } else {
                own->setEnabled(enabled);
                shared->setEnabled(false);
            }
        } else if (own) {
            own->setEnabled(enabled);
        } else if (shared) {
            shared->setEnabled(true);
            shared->target = enabled ? vehicle : nullptr;
        }
    };
    apply(ownInput, m_commonInput.get());
    apply(ownTelemetry, m_commonTelemetry.get());

    // Follows the selection, so the repair key does not also act on the buses left behind.
    if (auto* damage = bus.GetComponent<engine::VehicleDamage>()) damage->repairByKey = enabled;
}

}  // namespace game
