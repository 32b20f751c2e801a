#include "scenes/level_environment.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/particle_system.h"
#include "engine/render/prefab_kit.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "rules/level_layout.h"
#include "scenes/bus_prefab.h"
#include "scenes/gameplay_hud.h"
#include "scenes/ground_weather.h"
#include "vehicle/vehicle_camera_rig.h"
#include "world/lamp_reach.h"
#include "world/setting_script.h"
#include "world/sight_fade.h"
#include "world/sky_fog.h"
#include "world/snow.h"
#include "world/terrain.h"
#include "world/thunder_flash.h"
#include "world/weather_follow.h"
#include "world/weather_grip.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Light;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace kit = engine::prefab_kit;
namespace mk = engine::mesh_kit;

constexpr float kStreetLampSpacingM = 70.0f;
constexpr int kMaxStreetLamps = 60;
constexpr float kArrowSpacingM = 110.0f;
/// Metres ahead of the camera the rain and snow are centred on: round the bus and the road
/// beyond it, which the chase view looks at from well behind.
constexpr float kShowerAheadM = 18.0f;
constexpr int kMaxArrows = 30;

// The directional lights built here pass a range of 0, because such a light has a direction and no
// reach. Shadows keep the component's default unless the caller sets them on the returned light.
Light& addLight(GameObject& g, Light::Type type, Vec4 color, float intensity, float range) {
    auto& l = g.AddComponent<Light>();
    l.type = type;
    l.color = color;
    l.intensity = intensity;
    l.range = range;
    return l;
}

// Creates a sound that stays silent until something plays it. The object's name is how it is found
// later, so renaming one here breaks that lookup. The clip has to be registered with the resources
// before this is called.
engine::AudioSource& ambience(engine::Scene& s, GameObject& parent, const char* name,
                              const char* clip, bool loop) {
    GameObject& g = s.CreateGameObject(name, &parent.transform());
    auto& src = g.AddComponent<engine::AudioSource>();
    src.playOnAwake = false;
    src.loop = loop;
    src.clip = s.engine().resources().load<engine::AudioClip>(clip);
    return src;
}

/// Street lamps along the road, every kStreetLampSpacingM on alternate sides: the posts stand
/// in every weather, their lights belong to the night and overcast group.
std::vector<Light*> buildStreetLamps(engine::Scene& s, const LevelLayout& L, const TerrainData& t,
                                     GameObject& lightGroup) {
    std::vector<Light*> lights;
    GameObject& posts = s.CreateGameObject("StreetLamps");
    auto metal = engine::Material::make("lamp post", {0.25f, 0.26f, 0.28f, 1});
    auto glow = engine::Material::make("street lamp", {1, 0.86f, 0.55f, 1},
                                       engine::Material::Shading::Unlit);
    glow->emission = Vec3(1, 0.86f, 0.55f);
    auto pole = mk::cylinder(0.09f, 6.0f, 8);
    auto arm = mk::box({1.6f, 0.1f, 0.1f});
    auto head = mk::box({0.5f, 0.16f, 0.3f});
    const float length = L.routeLength();
    const float aside = L.road.widthM * 0.5f + L.road.shoulderM + 0.6f;
    int n = 0;
    // Counted as well, so that a float that stops growing cannot hold the loop.
    const long long most = (long long)(std::max(0.0, double(length)) / kStreetLampSpacingM) + 2;
    float d = 40.0f;
    for (long long k = 0; k < most && d < length - 20.0f && n < kMaxStreetLamps;
         ++k, d += kStreetLampSpacingM) {
        const Vec2 p = L.pointAtDistance(d), tan = L.tangentAtDistance(d);
        const Vec2 right{tan.y, -tan.x};
        const float side = (n % 2 == 0) ? 1.0f : -1.0f;
        const Vec2 foot = p + right * (side * aside);
        GameObject& post = s.CreateGameObject("StreetLamp" + std::to_string(n), &posts.transform());
        post.transform().setPositionAndRotation(
            t.groundPoint(foot),
            glm::angleAxis(std::atan2(-right.x * side, -right.y * side), engine::kUp));
        kit::meshObject(s, "Pole", pole, metal, &post.transform(), {0, 3.0f, 0});
        // The arm reaches out over the road (+Z of the post faces the road).
        auto& a = kit::meshObject(s, "Arm", arm, metal, &post.transform(), {0, 5.95f, 0.7f});
        a.transform().setLocalEulerAngles({0, 90, 0});
        kit::meshObject(s, "Lamp", head, glow, &post.transform(), {0, 5.85f, 1.4f});
        GameObject& bulb =
            s.CreateGameObject("StreetLight" + std::to_string(n), &lightGroup.transform());
        bulb.transform().setPosition(post.transform().transformPoint({0, 5.6f, 1.4f}));
        lights.push_back(&addLight(bulb, Light::Type::Point, {1, 0.82f, 0.55f, 1}, 1.8f, 24.0f));
        ++n;
    }
    return lights;
}

/// Chevron boards beside the road pointing the way, all sharing one blinking material.
void buildArrows(engine::Scene& s, const LevelLayout& L, const TerrainData& t,
                 const engine::MaterialPtr& mat) {
    GameObject& root = s.CreateGameObject("RouteArrows");
    auto post = engine::Material::make("arrow post", {0.2f, 0.2f, 0.22f, 1});
    auto stick = mk::box({0.12f, 1.6f, 0.12f});
    auto bar = mk::box({0.9f, 0.22f, 0.06f});
    const float length = L.routeLength();
    const float aside = L.road.widthM * 0.5f + L.road.shoulderM + 1.2f;
    int n = 0;
    for (float d = 60.0f; d < length - 30.0f && n < kMaxArrows; d += kArrowSpacingM, ++n) {
        // The direction is read 25 m further on than the board stands, so a board shortly before a
        // bend already points into it. The loop stops 30 m before the end, which keeps that
        // look-ahead on the route.
        const Vec2 p = L.pointAtDistance(d), tan = L.tangentAtDistance(d + 25.0f);
        const Vec2 right{tan.y, -tan.x};
        // The sides alternate the opposite way to the lamps: board 0 is on the left, lamp 0 on the
        // right.
        const float side = (n % 2 == 0) ? -1.0f : 1.0f;
        GameObject& board = s.CreateGameObject("Arrow" + std::to_string(n), &root.transform());
        // Facing back down the road towards the driver, its chevron pointing along the road
        // (the board's +X).
        const Vec2 face = -tan;
        board.transform().setPositionAndRotation(
            t.groundPoint(p + right * (side * aside)),
            glm::angleAxis(std::atan2(face.x, face.y), engine::kUp) *
                glm::angleAxis(glm::radians(90.0f), engine::kUp));
        kit::meshObject(s, "Post", stick, post, &board.transform(), {0, 0.8f, 0});
        // The upper bar slopes down towards +X and the lower one rises towards it, so they close
        // up at that end and spread at the other, to about 2.12 m and 1.28 m, forming a > shape.
        for (float sgn : {1.0f, -1.0f}) {
            auto& b = kit::meshObject(s, "Chevron", bar, mat, &board.transform(),
                                      {0, 1.7f + sgn * 0.16f, 0.0f});
            b.transform().setLocalEulerAngles({0, 0, -sgn * 35.0f});
        }
    }
}

/// Sparse snowflakes for the snow camera's pass, tiling.
std::shared_ptr<engine::Texture> flakes() {
    auto tex = std::make_shared<engine::Texture>();
    tex->width = tex->height = 128;
    tex->rgba.assign(128 * 128 * 4, 0);
    uint32_t rng = 0x51u;
    auto next = [&] {
        rng ^= rng << 13, rng ^= rng >> 17, rng ^= rng << 5;
        return rng;
    };
    for (int k = 0; k < 130; ++k) {
        const int cx = int(next() % 128), cy = int(next() % 128);
        const float r = 0.8f + float(next() % 100) / 60.0f;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const float a = 1.0f - std::sqrt(float(dx * dx + dy * dy)) / r;
                if (a <= 0) continue;
                uint8_t* px =
                    &tex->rgba[size_t(((cy + dy + 128) % 128) * 128 + (cx + dx + 128) % 128) * 4];
                px[0] = px[1] = px[2] = 255;
                px[3] = std::max(px[3], uint8_t(std::min(1.0f, a * 1.4f) * 230));
            }
    }
    return tex;
}

/// Covers that stop rain and snow: every bus body (its solid boxes).
std::vector<WeatherFollow::Cover> busCovers(const std::vector<BusParts>& buses) {
    std::vector<WeatherFollow::Cover> out;
    for (const BusParts& b : buses) {
        std::vector<engine::BoxCollider*> boxes;
        b.root->GetComponentsInChildren(boxes, true);
        // Triggers are skipped because they are zones and not bodywork. A cover keeps the box's
        // transform, so it moves with the bus, and it stores half the size, measured from the
        // centre.
        for (auto* box : boxes)
            if (!box->isTrigger) out.push_back({&box->transform(), box->center, box->size * 0.5f});
    }
    return out;
}

/// The rigid body of the bus the rig follows (the look-at point rides on it).
const engine::RigidBody* followedBody(const engine::VehicleCameraRig& rig) {
    return rig.target ? rig.target->gameObject().GetComponentInParent<engine::RigidBody>()
                      : nullptr;
}

}  // namespace

std::function<float(Vec2)> hudCoveredTop(engine::RectTransform* band) {
    return [band](Vec2 screen) {
        engine::UiNode node;
        if (!band || screen.y <= 0 || !band->computeNode(screen, node)) return 0.0f;
        return std::clamp(node.screenPoint(node.min).y / screen.y, 0.0f, 1.0f);
    };
}

std::function<float(Vec2)> hudCoveredBottom(engine::Image* dial) {
    auto* rect = dial ? dial->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    return [rect](Vec2 screen) {
        engine::UiNode node;
        if (!rect || screen.y <= 0 || !rect->computeNode(screen, node)) return 0.0f;
        const Vec2 topLeft = node.screenPoint({node.min.x, node.max.y});
        return std::clamp(1.0f - topLeft.y / screen.y, 0.0f, 1.0f);
    };
}

// Every view is pulled in front of what stands between it and the bus, and the chase and orbit
// views keep the whole bus between the top strip and the speed dial.
void setUpCameraSight(engine::Scene& s, engine::VehicleCameraRig& rig, engine::Image* dial,
                      engine::RectTransform* topBand) {
    engine::VehicleCameraRig* r = &rig;
    engine::Scene* scene = &s;
    rig.clearDistance = [scene, r](Vec3 from, Vec3 to, float radius) {
        const float len = glm::length(to - from);
        auto* physics = scene->findService<engine::PhysicsWorld>();
        engine::RaycastHit hit;
        if (!physics || len < 1e-3f ||
            !physics->sphereCast(from, radius, to - from, len, hit, followedBody(*r)))
            return len;
        return std::max(0.0f, hit.distance - radius * 0.5f);
    };
    // The ground under a view is what stands under it apart from the bus: a view from the
    // driver's seat stays in the cab instead of being lifted onto the roof.
    rig.groundHeight = [scene, r](Vec3 p) -> std::optional<float> {
        auto* physics = scene->findService<engine::PhysicsWorld>();
        engine::RaycastHit hit;
        if (physics &&
            physics->raycast(p + Vec3(0, 50, 0), {0, -1, 0}, 200.0f, hit, followedBody(*r)))
            return hit.point.y;
        return std::nullopt;
    };
    rig.frameVehicle = true;
    // What stops no camera (a crown of leaves) is seen through while it hides the bus; it
    // runs after the rig, from where the rig has put the camera.
    rig.gameObject().AddComponent<SightFade>().rig = &rig;
    if (topBand) rig.coveredTop = hudCoveredTop(topBand);
    if (dial) rig.coveredBottom = hudCoveredBottom(dial);
}

LevelEnvironment buildLevelEnvironment(engine::Scene& s, const LevelLayout& L, const TerrainData& t,
                                       const std::vector<BusParts>& buses,
                                       engine::VehicleCameraRig& rig, const GameplayHud& hud,
                                       const EnvironmentLook& look) {
    engine::Resources& res = s.engine().resources();
    if (!res.load<engine::AudioClip>(engine::synth::kRain)) engine::registerSynthClips(res);
    LevelEnvironment env;
    GameObject& root = s.CreateGameObject("Environment");

    // Day: the sun.
    env.lights = &s.CreateGameObject("Lights");
    if (GameObject* sun = s.Find("Directional Light"))
        sun->transform().SetParent(&env.lights->transform());

    // Night and overcast: a cold moonlight and the street lamps.
    env.spotliht = &s.CreateGameObject("spotliht");
    GameObject& moon = s.CreateGameObject("Moonlight", &env.spotliht->transform());
    moon.transform().setEulerAngles({50, -30, 0});
    addLight(moon, Light::Type::Directional, {0.55f, 0.62f, 0.8f, 1}, 0.3f, 0).shadows = true;
    const std::vector<Light*> lamps = buildStreetLamps(s, L, t, *env.spotliht);
    env.streetLamps = int(lamps.size());
    GameObject* camera = s.Find("Main Camera");
    engine::Transform* camT = camera ? &camera->transform() : nullptr;
    auto& reach = env.spotliht->AddComponent<LampReach>();
    reach.lamps = lamps;
    reach.camera = camT;
    const std::vector<WeatherFollow::Cover> covers = busCovers(buses);
    const TerrainData* terrain = &t;
    auto follow = [&](const char* name) -> WeatherFollow& {
        GameObject& g = s.CreateGameObject(name);
        auto& f = g.AddComponent<WeatherFollow>();
        f.camera = camT;
        f.aheadM = kShowerAheadM;
        f.groundHeight = [terrain](float x, float z) { return terrain->heightAt(x, z); };
        f.covers = covers;
        return f;
    };

    // Rain: streaks round the camera that end on roofs and the ground.
    {
        WeatherFollow& f = follow("RainFall");
        auto& drops = kit::rain(s, {36, 20, 36}, &f.transform());
        f.stop(drops);
        env.rain.push_back(&f.gameObject());
    }
    // Snow: slow flakes round the camera, and the snow camera's pass over the picture.
    {
        WeatherFollow& f = follow("SnowFall");
        auto& flakesFall = kit::snow(s, {50, 20, 50}, &f.transform());
        f.stop(flakesFall);
        env.snow.push_back(&f.gameObject());
        GameObject& snowCam = s.CreateGameObject("SnowCamera", camT);
        auto& cam = snowCam.AddComponent<engine::Camera>();
        cam.projection = engine::Camera::Projection::Orthographic;
        cam.orthographicSize = 20.0f;
        // It draws no objects of its own: it only lays the snow over the main camera's picture.
        cam.clearFlags = engine::Camera::Clear::Nothing;
        cam.nearClip = 0.01f;
        cam.farClip = 0.02f;
        cam.depth = 1.0f;
        auto& snow = snowCam.AddComponent<Snow>();
        snow.snowPlane = &f.gameObject();
        snow.white = engine::Material::make("snow first frame", {1, 1, 1, 1});
        snow.blitmat = engine::Material::make("snow pass", {0.93f, 0.96f, 1.0f, 1});
        snow.blitmat->setMainTexture(flakes());
        snow.blitmat->mainTextureScale = {3, 3};
        // Dense and nearly opaque, so the flakes show over snowed-over ground too.
        snow.blitmat->setFloat("_Blend", 0.95f);
        env.snow.push_back(&snowCam);
    }

    // Sounds the environment plays by name, and lightning with the thunder. They share one
    // object, so the end of the level silences them all at once.
    env.sounds = &s.CreateGameObject("LevelSounds", &root.transform());
    ambience(s, *env.sounds, "Night", engine::synth::kNightAmbience, true);
    ambience(s, *env.sounds, "Rain", engine::synth::kRain, true);
    engine::AudioSource& thunder =
        ambience(s, *env.sounds, "Thunder", engine::synth::kThunder, false);
    {
        auto& flash = thunder.gameObject().AddComponent<ThunderFlash>();
        flash.thunder = &thunder;
        GameObject& bolt = s.CreateGameObject("Lightning", &thunder.transform());
        bolt.transform().setEulerAngles({65, 120, 0});
        flash.flash = &addLight(bolt, Light::Type::Directional, {0.85f, 0.9f, 1, 1}, 0, 0);
        flash.flash->setEnabled(false);
    }

    // The route arrows, blinking yellow and green.
    env.arrows =
        engine::Material::make("route arrow", {1, 1, 1, 1}, engine::Material::Shading::Unlit);
    env.arrows->emission = Vec3(0.4f);
    buildArrows(s, L, t, env.arrows);

    auto& fog = root.AddComponent<SkyFog>();
    fog.wet = env.rain;
    fog.wet.push_back(env.snow.front());
    fog.dayFog = look.dayFog;
    fog.dayTint = look.skyTint;

    auto& ground = root.AddComponent<GroundWeather>();
    ground.rain = env.rain;
    ground.snow = {env.snow.front()};
    ground.look = look;
    env.ground = &ground;

    auto& grip = root.AddComponent<WeatherGrip>();
    for (const BusParts& b : buses) grip.buses.push_back(b.vehicle);
    grip.rainGrip = L.weather.rainGrip;
    grip.snowGrip = L.weather.snowGrip;
    env.grip = &grip;

    auto& settings = root.AddComponent<SettingScript>();
    settings.Lights = env.lights;
    settings.spotliht = env.spotliht;
    settings.rain = env.rain;
    settings.snow = env.snow;
    settings.ArrowMateria = env.arrows;
    env.settings = &settings;
    // The weather starts off until the stored settings are applied on the first frame.
    for (GameObject* g : env.rain) g->SetActive(false);
    for (GameObject* g : env.snow) g->SetActive(false);

    setUpCameraSight(s, rig, hud.speedDial, hud.messageBand);
    return env;
}

}  // namespace game
