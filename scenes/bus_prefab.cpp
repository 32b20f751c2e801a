#include "scenes/bus_prefab.h"

#include <algorithm>
#include <string>

#include "cockpit/left_indicator.h"
#include "cockpit/light12.h"
#include "cockpit/lights_handler.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/particle_system.h"
#include "engine/render/prefab_kit.h"
#include "scenes/bus_engine_sound.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_damage.h"
#include "vehicle/vehicle_view_config.h"
#include "world/centre_of_mass.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec3;
using engine::Vec4;
namespace kit = engine::prefab_kit;

// Size of the prefab body the shells are matched to.
constexpr float kModelWidth = 2.5f, kModelLength = 12.0f, kModelFloor = 0.4f, kModelHeight = 2.8f;
constexpr float kModelWheelRadius = 0.5f;

std::shared_ptr<const engine::AudioClip> clip(engine::Scene& scene, const char* name) {
    auto& res = scene.engine().resources();
    if (!res.load<engine::AudioClip>(engine::synth::kClick)) engine::registerSynthClips(res);
    return res.load<engine::AudioClip>(name);
}

engine::AudioSource& sound(engine::Scene& scene, Transform& parent, std::string name,
                           const char* clipName, bool loop, Vec3 at, bool switchedOn) {
    GameObject& g = scene.CreateGameObject(std::move(name), &parent);
    g.transform().setLocalPosition(at);
    // Built inactive, so a source that starts switched off never sounds on being added.
    g.SetActive(false);
    auto& s = g.AddComponent<engine::AudioSource>();
    s.clip = clip(scene, clipName);
    s.loop = loop;
    s.playOnAwake = true;  // switching the source on is what plays it
    s.spatialBlend = 0.6f;
    s.minDistance = 4.0f;
    s.setEnabled(switchedOn);
    g.SetActive(true);
    return s;
}

/// Moves a part of the scaled model to sit under the bus root with the same place and shape,
/// so that turning it (a door) does not shear it.
void unscaleChild(Transform& part, Transform& root, const Vec3& modelScale, float modelLift) {
    const Vec3 p = part.localPosition();
    part.SetParent(&root, false);
    part.setLocalPosition({p.x * modelScale.x, p.y * modelScale.y + modelLift, p.z * modelScale.z});
    part.setLocalScale(modelScale);
}

}  // namespace

BusParts buildGameplayBus(engine::Scene& scene, const BusModel& model) {
    const engine::BusRigTuning& t = model.rig;
    BusParts parts;
    GameObject& root = engine::buildBusRig(scene, Vec3(0), engine::Quat(1, 0, 0, 0), t);
    Transform& rt = root.transform();
    parts.root = &root;
    parts.vehicle = root.GetComponent<engine::VehicleController>();
    // Frozen where it stands until the drive controls start the engine.
    root.GetComponent<engine::RigidBody>()->setConstraints(engine::kFreezeAll);
    // The bus's balance point, low between its axles: the bus file's height above the ground.
    root.AddComponent<CentreOfMass>().com = {0, t.centerOfMassHeight, 0};
    for (const auto& w : parts.vehicle->wheels) w.collider->gameObject().setTag("Player");

    // The visual body, stretched so its shell matches the collider box.
    GameObject& body = kit::bus(scene, model.bodyColor, model.stripeColor, model.roofColor);
    body.setName("Model");
    const Vec3 scale{t.bodySize.x / kModelWidth, t.bodySize.y / kModelHeight,
                     t.bodySize.z / kModelLength};
    const float lift = t.bodyClearance - kModelFloor * scale.y;
    body.transform().SetParent(&rt, false);
    body.transform().setLocalPosition({0, lift, 0});
    body.transform().setLocalScale(scale);
    parts.model = &body;
    Transform& bt = body.transform();
    if (t.bodySize.z > 14.0f) {
        // The double-length bus looks articulated: a dark bellows ring round its middle.
        auto bellows = engine::Material::make("bellows", {0.08f, 0.08f, 0.09f, 1});
        GameObject& ring = kit::meshObject(scene, "Bellows", engine::mesh_kit::box(Vec3(1)),
                                           bellows, &bt, {0, kModelFloor + kModelHeight * 0.5f, 0});
        ring.transform().setLocalScale({kModelWidth + 0.06f, kModelHeight - 0.1f, 0.5f / scale.z});
    }

    // The prefab's wheels ride on the rig's wheel visuals, which the vehicle turns and spins.
    for (const auto& w : parts.vehicle->wheels) {
        Transform* hub = bt.Find(w.collider->gameObject().name());
        if (!hub || !w.visual) continue;
        hub->SetParent(w.visual, false);
        hub->setLocalPosition(Vec3(0));
        hub->setLocalRotation(engine::Quat(1, 0, 0, 0));
        hub->setLocalScale(Vec3(t.wheelRadius / kModelWheelRadius));
    }
    for (const char* door : {"FrontDoor", "BackDoor"})
        if (Transform* d = bt.Find(door)) unscaleChild(*d, rt, scale, lift);
    parts.frontDoor = rt.Find("FrontDoor") ? &rt.Find("FrontDoor")->gameObject() : nullptr;
    parts.backDoor = rt.Find("BackDoor") ? &rt.Find("BackDoor")->gameObject() : nullptr;

    // Lamps the cockpit finds by name sit directly under the bus root.
    auto lampGroup = [&](const char* name) -> GameObject* {
        Transform* l = bt.Find(name);
        if (!l) return nullptr;
        unscaleChild(*l, rt, scale, lift);
        return &l->gameObject();
    };
    parts.headlights = lampGroup("Headlight");
    parts.leftIndicator = lampGroup("Left-Ind");
    parts.rightIndicator = lampGroup("right-ind");
    if (GameObject* brake = lampGroup("BrakeLights")) {
        brake->SetActive(false);
        parts.brakeLights.push_back(brake);
        auto& handler = root.AddComponent<LightsHandler>();
        handler.leftLight = handler.rightLight = brake;
    }
    // Each indicator blinks its lamps while the cockpit shows it.
    for (GameObject* ind : {parts.leftIndicator, parts.rightIndicator}) {
        if (!ind) continue;
        GameObject& blink = scene.CreateGameObject("Blink", &ind->transform());
        while (ind->transform().childCount() > 1)
            ind->transform().GetChild(0)->SetParent(&blink.transform(), false);
        ind->AddComponent<LeftIndicator>().leftIndicator = &blink;
    }

    const float halfLen = t.bodySize.z * 0.5f;
    const float halfWid = t.bodySize.x * 0.5f;
    const float floorY = t.bodyClearance;
    const float roofY = t.bodyClearance + t.bodySize.y;
    const float driverX = -halfWid + 0.6f;  // the driver sits on the left

    // The driver at the wheel, seen through the windscreen and the side windows.
    {
        GameObject& d = kit::person(scene, {0.85f, 0.85f, 0.8f, 1});
        d.setName("Driver");
        d.transform().SetParent(&rt, false);
        d.transform().setLocalPosition({driverX + 0.1f, floorY + 0.3f, halfLen - 1.35f});
        d.transform().setLocalScale({1, 0.82f, 1});
        // Seated behind the dashboard, which hides the legs (nothing to draw), the arms
        // reaching to the wheel.
        for (const char* hidden : {"LeftLeg", "RightLeg", "Hips"})
            if (Transform* l = d.transform().Find(hidden)) l->gameObject().SetActive(false);
        for (const char* arm : {"LeftArm", "RightArm"})
            if (Transform* a = d.transform().Find(arm)) a->setLocalEulerAngles({-55, 0, 0});
        parts.driver = &d;
    }

    // Rear-view mirror on a stalk off the front corner, on the driver's side.
    {
        GameObject& mirror = scene.CreateGameObject("Mirror", &rt);
        mirror.transform().setLocalPosition(
            {-halfWid - 0.25f, floorY + t.bodySize.y * 0.7f, halfLen - 0.25f});
        auto glass = engine::Material::make("mirror glass", {0.75f, 0.8f, 0.85f, 1});
        glass->smoothness = 1.0f;
        glass->emission = Vec3(0.15f, 0.17f, 0.2f);
        auto frame = engine::Material::make("mirror frame", {0.1f, 0.1f, 0.1f, 1});
        kit::meshObject(scene, "Frame", engine::mesh_kit::box({0.34f, 0.5f, 0.04f}), frame,
                        &mirror.transform());
        // A quad facing the driver (back along -Z), just proud of the frame.
        GameObject& quad = kit::meshObject(scene, "Glass", engine::mesh_kit::plane(0.3f, 0.45f),
                                           glass, &mirror.transform(), {0, 0, -0.025f});
        quad.transform().setLocalEulerAngles({-90, 0, 0});
        mirror.SetActive(false);
        parts.mirror = &mirror;
    }

    // Exhaust at the back on the left.
    {
        auto& ps = engine::prefab_kit::busExhaustSmoke(scene, &rt);
        ps.transform().setLocalPosition({-halfWid + 0.35f, floorY - 0.15f, -halfLen - 0.1f});
        parts.exhaust = &ps;
    }

    // Sounds: the starter plays once when switched on; the rest loop while switched on.
    const Vec3 enginePos{0, floorY + 0.5f, -halfLen + 1.0f};
    parts.startEngineSound =
        &sound(scene, rt, "StartEngineSound", engine::synth::kStartEngine, false, enginePos, false);
    parts.engineSound =
        &sound(scene, rt, "EngineSound", engine::synth::kEngineLoop, true, enginePos, false);
    parts.horn =
        &sound(scene, rt, "Horn", engine::synth::kHorn, true, {0, floorY + 0.5f, halfLen}, false);
    parts.indicatorSound = &sound(scene, rt, "IndicatorSound", engine::synth::kIndicator, true,
                                  {driverX, floorY + 1.2f, halfLen - 1}, false);
    // Starting the engine and its idle are the first things a bus sounds.
    auto& mixer = scene.engine().service<engine::AudioMixer>();
    mixer.prefetch(parts.startEngineSound->clip);
    mixer.prefetch(parts.engineSound->clip);
    auto& driver = root.AddComponent<BusEngineSound>();
    driver.vehicle = parts.vehicle;
    driver.startEngineSound = parts.startEngineSound;
    driver.engineSound = parts.engineSound;
    driver.maxPitch = 2.2f;
    parts.engineSoundDriver = &driver;

    // Siren: a red and a blue lamp on the roof and its wail, all shown together.
    {
        GameObject& siren = scene.CreateGameObject("Siren", &rt);
        siren.SetActive(false);
        siren.transform().setLocalPosition({0, roofY + 0.12f, halfLen - 1.0f});
        const struct {
            const char* name;
            float x;
            Vec4 c;
        } lamps[] = {{"Red", -0.35f, {1, 0.05f, 0.05f, 1}}, {"Blue", 0.35f, {0.1f, 0.25f, 1, 1}}};
        for (const auto& l : lamps) {
            auto mat = engine::Material::make(std::string("siren ") + l.name, l.c,
                                              engine::Material::Shading::Unlit);
            mat->emission = Vec3(l.c);
            GameObject& g =
                kit::meshObject(scene, l.name, engine::mesh_kit::box({0.4f, 0.2f, 0.3f}), mat,
                                &siren.transform(), {l.x, 0, 0});
            auto& light = g.AddComponent<engine::Light>();
            light.type = engine::Light::Type::Point;
            light.color = l.c;
            light.intensity = 1.5f;
            light.range = 12.0f;
        }
        parts.sirenSound = &sound(scene, siren.transform(), "SirenSound", engine::synth::kSiren,
                                  true, Vec3(0), true);
        // Red and blue take turns while the siren is on.
        auto& turns = siren.AddComponent<light12>();
        turns.l1 = &siren.transform().Find("Red")->gameObject();
        turns.l2 = &siren.transform().Find("Blue")->gameObject();
        parts.siren = &siren;
    }

    // Camera points from the bus's file: the chase camera's aim and the three driver views.
    {
        const BusCamera& c = model.camera;
        GameObject& look = scene.CreateGameObject("LookAt", &rt);
        look.transform().setLocalPosition(c.lookAt);
        auto& view = root.AddComponent<engine::VehicleViewConfig>();
        view.lookAtPoint = &look.transform();
        for (size_t i = 0; i < c.views.size(); ++i) {
            GameObject& p = scene.CreateGameObject(c.views[i].name, &rt);
            p.transform().setLocalPosition(c.views[i].position);
            p.transform().setLocalEulerAngles(c.views[i].eulerDeg);
            view.driverViewPoints[i] = &p.transform();
        }
        view.viewDistance = c.distanceM;
        view.viewHeight = c.heightM;
        view.viewDamping = c.dampingPerS;
        view.viewMinDistance = c.minDistanceM;
        view.viewMinHeight = c.minHeightDeg;
        parts.viewConfig = &view;
    }

    // Dents go into the body panels; Home repairs (R is the reverse gear).
    {
        auto& damage = root.AddComponent<engine::VehicleDamage>();
        damage.repairByKey = true;
        for (const char* p : {"Body", "Bumper", "Roof"})
            if (Transform* part = bt.Find(p)) damage.parts.push_back(part);
        parts.damage = &damage;
    }
    return parts;
}

}  // namespace game
