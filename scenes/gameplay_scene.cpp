#include "scenes/gameplay_scene.h"

#include <algorithm>

#include "cockpit/desktop_controls.h"
#include "cockpit/key_hint.h"
#include "cockpit/speed_meter.h"
#include "cockpit/steering_wheel.h"
#include "cockpit/vehicle_standard_input.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "flow/gameplay_script.h"
#include "level/autopilot.h"
#include "level/human_driver.h"
#include "level/reset_on_road.h"
#include "level/route_guide.h"
#include "level/vehicle_manager.h"
#include "rules/game_constants.h"
#include "rules/level_numbers.h"
#include "scenes/bus_prefab.h"
#include "scenes/daylight.h"
#include "scenes/gameplay_hud.h"
#include "scenes/level_dialogs.h"
#include "scenes/level_environment.h"
#include "scenes/level_world.h"
#include "scenes/level_zones.h"
#include "scenes/music_object.h"
#include "scenes/route_guide_hud.h"
#include "scenes/stop_wiring.h"
#include "vehicle/vehicle_camera_rig.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_telemetry.h"
#include "world/cam_smooth_follow.h"
#include "world/camera_controller.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;

GameObject& buildCamera(engine::Scene& s, engine::VehicleCameraRig*& rigOut) {
    GameObject& cam = s.CreateGameObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 10, -20});
    auto& c = cam.AddComponent<engine::Camera>();
    c.fieldOfViewDeg = 55;
    c.farClip = 900;
    cam.AddComponent<engine::AudioListener>();
    auto& rig = cam.AddComponent<engine::VehicleCameraRig>();
    rig.setEnabled(false);  // the level setup switches it on
    engine::Scene* scene = &s;
    // A finger on the pedals or the wheel must not also swing the orbit view.
    rig.acceptPointer = [scene](const engine::Pointer& p) {
        auto* ui = scene->findService<engine::UiSystem>();
        return !ui || !ui->raycast(p.position, scene->engine().input().screenSize());
    };
    rigOut = &rig;
    return cam;
}

// The level's opening views, up while the objective is read: the shed view chases the chosen
// bus where it waits at the start, and three fixed views look at the road a quarter, half and
// three quarters of the way along, for the scene to switch to by name. All of them go once the
// drive controls appear, and the driving camera takes over.
class OpeningViews final : public engine::Component {
public:
    engine::Handle<GameObject> controls;  ///< shown when the objective is confirmed
    void Update() override {
        if (controls && controls->activeInHierarchy()) gameObject().SetActive(false);
    }
};

GameObject& buildViewCameras(engine::Scene& s, const LevelLayout& layout, const TerrainData& t,
                             const std::vector<BusParts>& buses, GameObject& controls) {
    GameObject& group = s.CreateGameObject("ViewCameras");
    auto lens = [&](const char* name) -> GameObject& {
        GameObject& g = s.CreateGameObject(name, &group.transform());
        auto& c = g.AddComponent<engine::Camera>();
        c.fieldOfViewDeg = 55;
        c.farClip = 900;
        c.depth = 1;  // over the driving camera while up
        return g;
    };
    GameObject& shed = lens("CameraShed");
    auto& chase = shed.AddComponent<CamSmoothFollow>();
    for (size_t i = 0; i < buses.size() && i < chase.targets.size(); ++i)
        chase.targets[i] = &buses[i].root->transform();
    chase.distance = 16;
    chase.height = 7;
    const float length = layout.routeLength();
    const struct {
        const char* name;
        float share;
    } along[] = {{"CameraTools", 0.25f}, {"CameraBridge", 0.5f}, {"CameraFences", 0.75f}};
    auto& views = group.AddComponent<CameraController>();
    views.CameraShed = &shed;
    GameObject* fixed[3] = {};
    for (int i = 0; i < 3; ++i) {
        const engine::Vec2 p = layout.pointAtDistance(length * along[i].share);
        const engine::Vec2 tan = layout.tangentAtDistance(length * along[i].share);
        const Vec3 road = t.groundPoint(p) + Vec3(0, 1.5f, 0);
        // Beside the road and back along it, high enough to see over the verge.
        const Vec3 eye =
            t.groundPoint(p - tan * 30.0f + engine::Vec2(tan.y, -tan.x) * 18.0f) + Vec3(0, 14, 0);
        fixed[i] = &lens(along[i].name);
        fixed[i]->transform().setPositionAndRotation(eye, engine::lookRotation(road - eye));
    }
    views.CameraTools = fixed[0];
    views.CameraBridge = fixed[1];
    views.CameraFences = fixed[2];
    group.AddComponent<OpeningViews>().controls = &controls;
    return group;
}

}  // namespace

void buildGameplayScene(engine::Scene& s, GameContent& content, bool freeMode) {
    engine::Engine& eng = s.engine();
    engine::ProgressStore& store = eng.store();
    // The command line's level and bus are for the first load; a reload by Restart or Next
    // plays what the store holds.
    const LaunchOptions launch = content.launch;
    content.launch.level = content.launch.bus = 0;
    const auto& layouts = content.levels();

    // The level and bus this scene will show: what the level setup will read on its first
    // frame (the launch's numbers are written first, as a test level does).
    const int levelCount = int(layouts.size());
    if (levelCount == 0) {
        engine::logError("scene", "no levels loaded: the driving scene stays empty");
        return;
    }
    const int levelNo =
        playedLevel(launch.level ? launch.level : store.getInt(keys::kCurrentLevel, 1), levelCount);
    const int busNo = playedBus(launch.bus ? launch.bus : store.getInt(keys::kSelectedBus, 1));

    // Every level is drawn in the environment last chosen.
    const EnvironmentLook& look = content.environment(store.getInt(keys::kEnvironment, 1));

    addDaylight(s, 0.0035f);

    // Managers first, so the level setup's first frame runs before the rest start.
    GameObject& mgrObj = s.CreateGameObject("VehicleManager");
    auto& input = mgrObj.AddComponent<VehicleStandardInput>();
    auto& manager = mgrObj.AddComponent<VehicleManager>();
    auto& telemetry = mgrObj.AddComponent<engine::VehicleTelemetry>();
    telemetry.setEnabled(false);
    auto& keys = mgrObj.AddComponent<DesktopControls>();
    keys.controls = &input;
    keys.vehicleManager = &mgrObj;

    std::vector<GameObject*> levelRoots;
    for (int i = 0; i < levelCount; ++i) {
        if (i == levelNo - 1) {
            auto terrain = content.terrain(size_t(i));
            levelRoots.push_back(&buildLevelRoot(s, layouts[size_t(i)], terrain, look));
            const SpawnPose spawn = levelSpawnPose(layouts[size_t(i)], *terrain);
            manager.spawnP.push_back({spawn.position, spawn.rotation});
        } else {
            // A level this scene never shows keeps only the tree the level setup indexes.
            levelRoots.push_back(&buildLevelOutline(s, i + 1));
            // Never used in this scene: the level setup only places the bus for its own level.
            const LevelLayout& l = layouts[size_t(i)];
            const Vec3 p{l.spawn.position.x,
                         naturalHeight(l.terrain, l.spawn.position.x, l.spawn.position.y),
                         l.spawn.position.y};
            manager.spawnP.push_back({p, engine::quatFromEulerDeg({0, l.spawn.headingDeg, 0})});
        }
    }

    std::vector<BusParts> buses;
    for (int b = 1; b <= kBusCount; ++b) {
        BusParts parts = buildGameplayBus(s, content.bus(b));
        parts.root->SetActive(false);  // the level setup activates the chosen one
        buses.push_back(parts);
        manager.vehicles.push_back(parts.vehicle);
    }
    const BusParts& chosen = buses[size_t(busNo - 1)];

    engine::VehicleCameraRig* rig = nullptr;
    buildCamera(s, rig);

    GameplayHud hud = buildGameplayHud(s, input, manager);
    auto& meter = hud.speedText->gameObject().AddComponent<SpeedMeter>();
    meter.busSpeedText = hud.speedText;
    auto& wheel = hud.steeringWheel->gameObject().AddComponent<SteeringWheel>();
    wheel.UI_Element = &hud.steeringWheel->gameObject();
    wheel.InputController = &mgrObj;
    // Let go of, the wheel is back at centre in a fifth of a second: a bus that kept turning
    // after the hand came off would overshoot every correction.
    wheel.wheelReleasedSpeed = 1000;
    keys.wheel = &wheel;
    // The level's loop: controller, dialogs, zones and each bus's zone and reset components.
    std::vector<int> levelsTime;
    for (const LevelLayout& l : layouts) levelsTime.push_back(int(l.timeLimitS));
    const LevelDialogs dialogs =
        buildLevelDialogs(s, hud, std::move(levelsTime), levelNo, freeMode);
    keys.gateOnLevel = input.gateOnLevel = manager.gateOnLevel = true;
    auto& keyHint = mgrObj.AddComponent<KeyHint>();
    keyHint.hint = hud.keyHint;
    keyHint.controls = &hud.acceleratorPedal->gameObject();
    keyHint.level = levelNo;
    keyHint.pauseKeys = dialogs.pauseKeys;
    if (dialogs.keysButton) dialogs.keysButton->onClick.addListener(keyHint, "ShowKeysClicked");
    attachLevelZones(*levelRoots[size_t(levelNo - 1)], dialogs);
    {
        const LevelLayout& layout = layouts[size_t(levelNo - 1)];
        const auto route = routePoints3d(layout, *content.terrain(size_t(levelNo - 1)));
        const auto& spawn = manager.spawnP[size_t(levelNo - 1)];
        GameObject* offerZone = nullptr;
        if (auto* zones = levelRoots[size_t(levelNo - 1)]->transform().Find("Zones"))
            for (engine::Transform* z : zones->children())
                if (!offerZone && z->gameObject().CompareTag("FailOffer"))
                    offerZone = &z->gameObject();
        for (int b = 1; b <= kBusCount; ++b) {
            attachBusZones(buses[size_t(b - 1)], content.bus(b).driveForceScale, rig, dialogs,
                           offerZone, spawn.position, spawn.rotation, route);
            // Anywhere on the drivable road counts as on the route for a reset.
            if (auto* road = buses[size_t(b - 1)].root->GetComponent<ResetOnRoad>())
                road->offRouteM = std::max(road->offRouteM, layout.road.widthM * 0.5f);
        }
    }

    wireStops(s, hud, buses, *levelRoots[size_t(levelNo - 1)]);
    RouteGuide* guide = nullptr;
    {
        engine::Transform* zones = levelRoots[size_t(levelNo - 1)]->transform().Find("Zones");
        engine::Transform* finish = zones ? zones->Find("FinishZone") : nullptr;
        guide = &buildRouteGuide(*hud.canvas, input, finish ? &finish->gameObject() : nullptr);
        std::vector<GameObject*> gates;
        if (zones)
            for (engine::Transform* z : zones->children())
                if (engine::Transform* marker = z->Find("Marker"))
                    gates.push_back(&marker->gameObject());
        buildCheckpointNotice(*hud.canvas, std::move(gates));
    }
    if (freeMode) openEveryStop(*levelRoots[size_t(levelNo - 1)]);

    input.mirror = chosen.mirror;
    input.brakelight = chosen.brakeLights;
    input.StartEngineSound = chosen.startEngineSound;
    input.StartEngineButton = &hud.startEngineButton->gameObject();

    manager.Scenemode = launch.level ? VehicleManager::TestMode
                        : freeMode   ? VehicleManager::FreeMode
                                     : VehicleManager::BuildMode;
    manager.TestingLevelNo = levelNo;
    manager.TestingCarNo = busNo;
    manager.levels = engine::handlesTo(levelRoots);
    manager.LevelText = hud.levelText;
    manager.cameraController = rig;

    const LevelEnvironment env =
        buildLevelEnvironment(s, layouts[size_t(levelNo - 1)],
                              *content.terrain(size_t(levelNo - 1)), buses, *rig, hud, look);
    dialogs.level->ssound = env.sounds;
    buildViewCameras(s, layouts[size_t(levelNo - 1)], *content.terrain(size_t(levelNo - 1)), buses,
                     hud.acceleratorPedal->gameObject());
    addMusic(s);

    if (launch.autoplay && launch.humanDriver) {
        auto& driver = mgrObj.AddComponent<HumanDriver>();
        driver.guide = guide;
        // What a driver takes for road: the road's mask at least half on, or a road surface.
        driver.onRoad = [ground = content.terrain(size_t(levelNo - 1))](engine::Vec2 p) {
            return ground->roadWeightAt(p.x, p.y) >= 0.5f ||
                   ground->surfaceAt(p.x, p.y) == SurfaceType::Road;
        };
        engine::Transform& hudRoot = hud.canvas->transform();
        if (engine::Transform* g = hudRoot.Find("ParkingGauge")) driver.gauge = &g->gameObject();
        if (engine::Transform* b = hudRoot.Find("OpenGateButton"))
            driver.doorButton = &b->gameObject();
        driver.offerDialog = dialogs.offerDialog;
    } else if (launch.autoplay) {
        auto& pilot = mgrObj.AddComponent<Autopilot>();
        pilot.controls = &input;
        pilot.manager = &manager;
        pilot.wheel = &wheel;
        pilot.offerNo = dialogs.offerNoButton;
        const auto& layout = layouts[size_t(levelNo - 1)];
        pilot.route = routePoints3d(layout, *content.terrain(size_t(levelNo - 1)));
    }
}

}  // namespace game
