/*
 * Builds one outdoor scene in a single pass: terrain, a road, a bus stop, a level crossing,
 * planting, a horn button and a camera. roadX ties it together, since the valley, the road strip
 * and the objects beside it take their x from it. The height grid is filled first, because it
 * becomes the ground mesh and is read again near the end to stand trees and rocks on the slopes.
 * Once the scene runs, DemoWalker moves the passenger and the button's listener plays two audio
 * sources.
 */
#include "scenes/demo_scene.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/prefab_kit.h"
#include "engine/render/render_world.h"
#include "engine/render/textures.h"
#include "engine/ui/ui_builder.h"
#include "scenes/daylight.h"
#include "scenes/game_prefabs.h"
#include "scenes/sound_recipes.h"
#include "world/crossing_guard.h"

namespace game {

namespace {

using engine::Vec3;
using engine::Vec4;
namespace kit = engine::prefab_kit;

// The passenger walks up and down the pavement by the shelter, swinging arms and legs.
class DemoWalker final : public engine::Component {
public:
    float speed = 1.2f;   ///< metres per second
    float length = 8.0f;  ///< metres of pavement walked before turning
    void Update() override {
        const float dt = time().deltaTime;
        travelled_ += speed * dt;
        // Folds the total distance into a there-and-back trip. With length 8, 10 m walked gives
        // leg 10 and z 6, so the walker is 2 m into the way back and faces 180 degrees. A length
        // of 0 would make fmod return NaN.
        const float leg = std::fmod(travelled_, 2 * length);
        const float z = leg < length ? leg : 2 * length - leg;
        Vec3 p = transform().position();
        p.z = start_ - length * 0.5f + z;
        transform().setPosition(p);
        transform().setEulerAngles({0, leg < length ? 0.0f : 180.0f, 0});
        // The swing phase grows with distance and not with time, so the steps keep pace when speed
        // is changed.
        kit::swingLimbs(gameObject(), travelled_ * 3.2f);
    }
    // The placed z becomes the middle of the walk, so the object must be in position before this
    // runs.
    void Start() override { start_ = transform().position().z; }

private:
    float travelled_ = 0, start_ = 0;
};

// The road: a gentle S bend along +Z, on the valley floor.
float roadX(float z) {
    // The bend swings 8 m either side and repeats about every 314 m (2 pi / 0.02). The bus heading
    // further down uses the slope of this curve written out by hand, so the two have to change
    // together.
    return 8.0f * std::sin(z * 0.02f);
}

}  // namespace

void buildDemoScene(engine::Scene& s) {
    addDaylight(s);

    // Hills either side of a flat valley floor with the road pressed into it.
    auto field = engine::HeightGrid::flat(97, 97, 5.0f);
    // 96 cells of 5 m make 480 m, so this origin centres the grid on the world and covers -240 to
    // 240, the same range as the road path.
    field.origin = {-240, 0, -240};
    std::vector<float> roadMask(field.heights.size(), 0.0f);
    for (int z = 0; z < field.rows; ++z)
        for (int x = 0; x < field.columns; ++x) {
            const float wx = field.origin.x + float(x) * field.cellSize;
            const float wz = field.origin.z + float(z) * field.cellSize;
            const float off = std::fabs(wx - roadX(wz));
            const float hills = 6.0f * std::sin(wx * 0.021f) * std::cos(wz * 0.017f) +
                                3.0f * std::sin(wx * 0.05f + wz * 0.03f);
            // 0 up to 12 m from the road's centre and 1 from 72 m outwards. At 42 m it is 0.5,
            // which gives a quarter of (30 + hills) plus 0.15 of hills. At 0 both terms vanish and
            // the floor is exactly level, which the bus, shelter and walker placed at y = 0 rely
            // on.
            const float valley = std::clamp((off - 12.0f) / 60.0f, 0.0f, 1.0f);
            field.at(x, z) = valley * valley * (30.0f + hills) + valley * hills * 0.3f;
            // Full road paint to 2.5 m from the centre, fading to none at 7.5 m.
            roadMask[field.index(x, z)] = std::clamp(1.5f - off / 5.0f, 0.0f, 1.0f);
        }
    engine::TerrainPaint paint;
    paint.uvPerMetre = 0.15f;
    paint.rockSlope = 0.2f;
    paint.rockHeight = 28.0f;
    paint.road = [&](int x, int z) { return roadMask[field.index(x, z)]; };
    auto ground = engine::Material::make("ground", Vec4(1), engine::Material::Shading::Terrain);
    ground->setTexture("_MainTex", engine::textures::grass());
    ground->setTexture("_Tex1", engine::textures::rock());
    ground->setTexture("_Tex2", engine::textures::dirt());
    kit::meshObject(s, "Terrain", engine::mesh_kit::terrain(field, paint), ground);

    std::vector<Vec3> path;
    for (float z = -240; z <= 240; z += 4) path.push_back({roadX(z), 0, z});
    auto roadMat = engine::Material::make("road");
    roadMat->setMainTexture(engine::textures::road());
    auto& road =
        kit::meshObject(s, "Road", engine::mesh_kit::ribbon(path, 8.0f, 0.08f, 0.03f), roadMat);
    road.GetComponent<engine::MeshRenderer>()->castShadows = false;

    // The bus at the stop, its front door open; the shelter on the verge.
    const float busZ = 10;
    auto& bus = game::prefabs::bus(s);
    bus.transform().setPosition({roadX(busZ) + 1.8f, 0, busZ});
    // Yaw is the arctangent of roadX's derivative: at z = 10 the slope is 0.16 * cos(0.2) = 0.157,
    // so the bus is turned about 8.9 degrees to follow the road.
    bus.transform().setEulerAngles(
        {0, glm::degrees(std::atan(8.0f * 0.02f * std::cos(busZ * 0.02f))), 0});
    if (auto* door = bus.transform().Find("FrontDoor"))
        game::prefabs::setDoorOpen(door->gameObject(), 1.0f);
    auto& smoke = kit::exhaustSmoke(s, &bus.transform());
    smoke.transform().setLocalPosition({-0.9f, 0.35f, -6.1f});
    smoke.transform().setLocalEulerAngles({-160, 0, 0});

    auto& shelter = game::prefabs::busStopShelter(s);
    shelter.transform().setPosition({roadX(busZ + 4) + 8.0f, 0, busZ + 4});
    shelter.transform().setEulerAngles({0, -90, 0});
    auto& walker = kit::person(s, {0.8f, 0.3f, 0.2f, 1});
    walker.transform().setPosition({roadX(busZ) + 6.5f, 0, busZ});
    walker.AddComponent<DemoWalker>();

    // A level crossing further up the road, a fence along the verge, trees and rocks.
    const float crossZ = 70;
    std::vector<Vec3> rail = {{roadX(crossZ) - 60, 0, crossZ}, {roadX(crossZ) + 60, 0, crossZ}};
    auto steel = engine::Material::make("rail", {0.45f, 0.42f, 0.4f, 1});
    for (float off : {-0.72f, 0.72f}) {
        std::vector<Vec3> r = rail;
        for (Vec3& p : r) p.z += off;
        kit::meshObject(s, "Rail", engine::mesh_kit::ribbon(r, 0.12f, 1.0f, 0.08f), steel);
    }
    auto& barrier = game::prefabs::crossingBarrier(s, 5.0f);
    barrier.transform().setPosition({roadX(crossZ) + 5.0f, 0, crossZ - 4});
    barrier.transform().setEulerAngles({0, 180, 0});
    game::setBarrier(barrier, 0.0f);
    auto& train = game::prefabs::train(s, 2);
    train.transform().setPosition({roadX(crossZ) + 45, 0, crossZ});
    train.transform().setEulerAngles({0, -90, 0});

    auto& fence = kit::fence(s, 40);
    fence.transform().setPosition({roadX(busZ) - 7, 0, busZ - 30});
    uint32_t seed = 7;
    for (int i = 0; i < 60; ++i) {
        // A fixed start value and unsigned arithmetic that wraps give the same planting on each
        // run.
        seed = seed * 1664525u + 1013904223u;
        const float z = -150.0f + float(i) * 5.3f;
        const float side = (i % 2) ? 1.0f : -1.0f;
        // The top five bits give 0 to 31, so trees stand 14 to 45 m from the road's centre, beyond
        // the level floor. Their size comes from three other bits and runs from 5 to 8.5.
        const float dist = 14.0f + float(seed >> 27);
        const float x = roadX(z) + side * dist;
        auto& t = kit::tree(s, 5.0f + float((seed >> 20) & 7) * 0.5f, seed);
        t.transform().setPosition({x, field.heightAt(x, z) - 0.2f, z});
        if (i % 3 == 0) {
            auto& r = kit::rock(s, 1.0f + float((seed >> 12) & 3) * 0.6f, seed);
            const float rx = x + side * 6;
            r.transform().setPosition({rx, field.heightAt(rx, z + 2), z + 2});
        }
    }

    // A HUD button that clicks: the horn of the parked bus.
    if (!s.engine().resources().load<engine::AudioClip>(game::sounds::kClick))
        game::registerSounds(s.engine().resources());
    auto& click = s.CreateGameObject("buttonclick");
    auto& clickSource = click.AddComponent<engine::AudioSource>();
    clickSource.playOnAwake = false;
    clickSource.clip = s.engine().resources().load<engine::AudioClip>(game::sounds::kClick);
    auto& horn = bus.AddComponent<engine::AudioSource>();
    horn.playOnAwake = false;
    horn.clip = s.engine().resources().load<engine::AudioClip>(game::sounds::kHorn);
    auto& canvas = engine::ui::makeCanvas(s, "HUD");
    engine::ui::makeText(canvas, "Title",
                         engine::ui::Layout::at(engine::ui::kTopLeft, {24, -20}, {520, 48}),
                         "Switchback", 40.0f, {1, 0.85f, 0.3f, 1}, engine::TextAnchor::MiddleLeft)
        .outline = true;
    auto& hornButton = engine::ui::makeButton(
        canvas, "HornButton",
        engine::ui::Layout::at(engine::ui::kBottomRight, {-40, 40}, {200, 90}), "HORN");
    // Both names refer to components in the scene, not to locals, so the captures outlive this
    // function; they hold as long as those components do.
    hornButton.onClick.addListener([&clickSource, &horn] {
        clickSource.Play();
        horn.PlayOneShot(horn.clip, 1.0f);
    });

    auto& cam = s.CreateGameObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({roadX(busZ) - 9, 4.5f, busZ - 16});
    cam.transform().lookAt({roadX(busZ) + 1.5f, 1.5f, busZ + 2});
    auto& c = cam.AddComponent<engine::Camera>();
    c.fieldOfViewDeg = 55;
    c.farClip = 800;
}

}  // namespace game
