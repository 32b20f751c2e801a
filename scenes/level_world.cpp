#include "scenes/level_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "engine/anim/anim_presets.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/job_queue.h"
#include "engine/core/resources.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/explosion_force.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/prefab_kit.h"
#include "engine/render/textures.h"
#include "level/charcaters_handler_script.h"
#include "level/final_position_script.h"
#include "level/parking_position_script.h"
#include "level/passenger_end_position.h"
#include "level/passenger_end_position_final_position.h"
#include "rules/rigidscript.h"
#include "rules/scriptcrash.h"
#include "scenes/ground_weather.h"
#include "scenes/road_markers.h"
#include "vehicle/path_mover.h"
#include "world/crossing_guard.h"
#include "world/move_train.h"
#include "world/open_barrier.h"
#include "world/scenery_scatter.h"
#include "world/scroll_uv.h"
#include "world/sound_script.h"

namespace game {

namespace {

using engine::GameObject;
using engine::MaterialPtr;
using engine::MeshPtr;
using engine::Quat;
using engine::Scene;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace kit = engine::prefab_kit;
namespace mk = engine::mesh_kit;

Quat headingRotation(float headingDeg) {
    return engine::quatFromEulerDeg({0, headingDeg, 0});
}

Vec3 surfacePoint(const TerrainData& t, Vec2 xz) {
    return {xz.x, t.surfaceHeightAt(xz.x, xz.y), xz.y};
}

GameObject& child(Scene& s, const std::string& name, GameObject& parent) {
    return s.CreateGameObject(name, &parent.transform());
}

// Places an object at a world pose (its parents sit at the origin, but this stays right if not).
void placeAt(GameObject& g, Vec3 position, float headingDeg) {
    g.transform().setPositionAndRotation(position, headingRotation(headingDeg));
}

// A trigger box resting on the ground under its centre.
engine::BoxCollider& triggerBox(GameObject& g, Vec3 size) {
    auto& box = g.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    box.center = {0, size.y * 0.5f, 0};
    return box;
}

GameObject& groundTrigger(Scene& s, const std::string& name, GameObject& parent,
                          const GroundBox& area, const TerrainData& t) {
    GameObject& g = child(s, name, parent);
    placeAt(g, surfacePoint(t, area.centre), area.headingDeg);
    triggerBox(g, area.size);
    return g;
}

const char* failTag(FailZoneKind k) {
    switch (k) {
        case FailZoneKind::Delayed:
            return "FailDelayed";
        case FailZoneKind::Immediate:
            return "FailImmediate";
        case FailZoneKind::ImmediateFollow:
            return "FailImmediateFollow";
        case FailZoneKind::Offer:
            return "FailOffer";
    }
    return "FailDelayed";
}

// Bay, shelter and warehouse looks, shared by every stop of a level's five buses.
struct StopLook {
    MaterialPtr bay = [] {
        auto m = engine::Material::make("stop bay", {0.95f, 0.8f, 0.15f, 0.55f});
        m->transparent = true;
        return m;
    }();
    MaterialPtr walls = engine::Material::make("warehouse walls", {0.62f, 0.55f, 0.45f, 1});
    MaterialPtr roof = engine::Material::make("warehouse roof", {0.35f, 0.2f, 0.15f, 1});
    MeshPtr wallsMesh = mk::box({8, 4, 6});
    MeshPtr roofMesh = mk::box({8.6f, 0.3f, 6.6f});
    MeshPtr doorMesh = mk::box({2.4f, 2.8f, 0.1f});

    /// The painted bay of a stop area that size, one mesh for every stop of that size.
    MeshPtr bayMesh(float width, float length) const {
        MeshPtr& m = bays[{width, length}];
        if (!m) m = mk::plane(width, length);
        return m;
    }

private:
    mutable std::map<std::pair<float, float>, MeshPtr> bays;
};

const Vec4 kShirts[] = {{0.2f, 0.4f, 0.8f, 1},
                        {0.75f, 0.25f, 0.2f, 1},
                        {0.25f, 0.6f, 0.3f, 1},
                        {0.7f, 0.6f, 0.2f, 1},
                        {0.5f, 0.3f, 0.6f, 1}};

Vec2 headingDir(float headingDeg) {
    const float h = glm::radians(headingDeg);
    return {std::sin(h), std::cos(h)};
}

// A point given in a stop's own frame (x right, z ahead), on the ground.
Vec2 stopPoint(const StopLayout& stop, Vec2 local) {
    const Vec2 fwd = headingDir(stop.area.headingDeg), right{fwd.y, -fwd.x};
    return stop.area.centre + right * local.x + fwd * local.y;
}

// A figure that walks `path` (ground points) when its mover is switched on. Tagged
// "passengers" with a solid box on a held body, so the door and path-end triggers see it.
GameObject& buildWalker(Scene& s, GameObject& group, const std::string& name,
                        const std::vector<Vec2>& path, float speed, Vec4 shirt,
                        const std::shared_ptr<const TerrainData>& terrain, Vec2 faceTowards) {
    const TerrainData& t = *terrain;
    GameObject& person = kit::person(s, shirt);
    person.setName(name);
    person.setTag("passengers");
    person.transform().SetParent(&group.transform());
    const Vec2 look = faceTowards - path.front();
    const float heading =
        glm::length(look) > 1e-3f ? glm::degrees(std::atan2(look.x, look.y)) : 0.0f;
    placeAt(person, t.groundPoint(path.front()), heading);
    auto& body = person.AddComponent<engine::BoxCollider>();
    body.size = {0.5f, 1.7f, 0.4f};
    body.center = {0, 0.9f, 0};
    person.AddComponent<engine::RigidBody>().setKinematic(true);
    person.AddComponent<CharcatersHandlerScript>();
    auto& anim = person.AddComponent<engine::Animator>();
    engine::anim::setupWalker(anim);
    auto& mover = person.AddComponent<engine::PathMover>();
    for (Vec2 w : path) mover.points.push_back(t.groundPoint(w));
    mover.speed = speed;
    mover.groundHeight = [terrain](Vec3 q) -> std::optional<float> {
        return terrain->surfaceHeightAt(q.x, q.z);
    };
    mover.setEnabled(false);
    return person;
}

// A spot a stop's script reads by index but nobody stands on.
void spare(Scene& s, GameObject& group, int n) {
    for (int i = 0; i < n; ++i) child(s, "Spare" + std::to_string(i + 1), group);
}

// The stop's root: the area trigger and the marker (child 0), the shelter and the camera.
GameObject& buildStopRoot(Scene& s, GameObject& parent, const std::string& name,
                          const StopLayout& stop, const TerrainData& t, const StopLook& look) {
    GameObject& root = child(s, name, parent);
    // The stop lies on the road's slope, so a bus snapped onto it stands on its wheels.
    const Vec2 fwd = headingDir(stop.area.headingDeg), right{fwd.y, -fwd.x};
    const Vec2 c = stop.area.centre;
    auto h = [&](Vec2 p) { return t.surfaceHeightAt(p.x, p.y); };
    // The slope over the whole bay, which the longest bus spans.
    const float half = std::max(4.0f, stop.area.size.z * 0.5f);
    const float pitch = std::atan2(h(c + fwd * half) - h(c - fwd * half), 2.0f * half);
    const float roll = std::atan2(h(c + right * 1.5f) - h(c - right * 1.5f), 3.0f);
    const Quat tilt = glm::angleAxis(glm::radians(stop.area.headingDeg), Vec3(0, 1, 0)) *
                      glm::angleAxis(-pitch, Vec3(1, 0, 0)) * glm::angleAxis(roll, Vec3(0, 0, 1));
    root.transform().setPositionAndRotation(surfacePoint(t, c), tilt);
    triggerBox(root, stop.area.size);

    GameObject& marker = kit::meshObject(
        s, "Marker", look.bayMesh(stop.area.size.x, stop.area.size.z), look.bay, &root.transform());
    marker.transform().setLocalPosition({0, 0.04f, 0});
    marker.GetComponent<engine::MeshRenderer>()->castShadows = false;

    GameObject& shelter = kit::busStopShelter(s);
    shelter.transform().SetParent(&root.transform());
    placeAt(shelter, t.groundPoint(stop.shelter.position), stop.shelter.headingDeg);

    GameObject& cam = child(s, "ParkingCamera", root);
    const Vec3 eye = t.groundPoint(stop.camera.position) + Vec3(0, stop.camera.heightM, 0);
    const Vec3 target = surfacePoint(t, stop.area.centre) + Vec3(0, 1.5f, 0);
    cam.transform().setPositionAndRotation(eye, engine::lookRotation(target - eye));
    auto& lens = cam.AddComponent<engine::Camera>();
    lens.fieldOfViewDeg = 55;
    lens.farClip = 900;
    cam.AddComponent<engine::AudioListener>();
    cam.SetActive(false);
    return root;
}

// Where a passenger boards: the front door of a bus standing on the stop, in the stop's frame
// (x right, z ahead), metres. This is a city bus's; wiring the stops to the buses moves it to
// each bus's own door.
constexpr Vec2 kDoorStep{1.85f, 3.8f};

// An intermediate stop: two groups of three walk from the shelter to the bus's front door.
GameObject& buildStop(Scene& s, GameObject& parent, const StopLayout& stop,
                      const std::shared_ptr<const TerrainData>& terrain, const StopLook& look,
                      int colourSeed) {
    const TerrainData& t = *terrain;
    GameObject& root = buildStopRoot(s, parent, stop.name, stop, t, look);
    root.AddComponent<ParkingPositionScript>();

    const Vec2 door = stopPoint(stop, kDoorStep);
    GameObject& end = child(s, "PassengerEndPosition", root);
    placeAt(end, t.groundPoint(door), stop.area.headingDeg);
    triggerBox(end, {1.2f, 2.2f, 1.2f});
    end.AddComponent<PassengerEndPosition>();

    int n = 0;
    auto group = [&](const char* name, const std::vector<PassengerPath>& walkers, int skip) {
        GameObject& g = child(s, name, root);
        spare(s, g, skip);
        for (const PassengerPath& p : walkers) {
            std::vector<Vec2> path{p.spawn};
            path.insert(path.end(), p.walk.begin(), p.walk.end());
            path.push_back(door);
            ++n;
            buildWalker(s, g, "Passenger" + std::to_string(n), path, p.walkSpeedMps,
                        kShirts[size_t(colourSeed + n) % std::size(kShirts)], terrain,
                        stop.area.centre);
        }
    };
    group("Characters", stop.passengers, 0);
    group("Characters1", stop.passengers1, 3);
    return root;
}

// The final stop: three figures step out of the bus's front door and walk off; a trigger at
// the end of each path counts them.
GameObject& buildFinalStop(Scene& s, GameObject& parent, const StopLayout& stop,
                           const std::shared_ptr<const TerrainData>& terrain, const StopLook& look,
                           int colourSeed) {
    const TerrainData& t = *terrain;
    GameObject& root = buildStopRoot(s, parent, "FinalStop", stop, t, look);
    auto& script = root.AddComponent<FinalPositionScript>();
    const Vec2 door = stopPoint(stop, kDoorStep);
    GameObject& group = child(s, "Characters", root);
    spare(s, group, 3);
    for (size_t i = 0; i < stop.passengers.size(); ++i) {
        const PassengerPath& p = stop.passengers[i];
        std::vector<Vec2> path{door, p.spawn};
        path.insert(path.end(), p.walk.begin(), p.walk.end());
        buildWalker(s, group, "Passenger" + std::to_string(i + 4), path, p.walkSpeedMps,
                    kShirts[size_t(colourSeed + int(i)) % std::size(kShirts)], terrain,
                    p.walk.front());
        GameObject& end = child(s, "PassengerEnd" + std::to_string(i + 1), root);
        placeAt(end, t.groundPoint(p.walk.back()), 0);
        triggerBox(end, {1.0f, 2.2f, 1.0f});
        end.AddComponent<PassengerEndPositionFinalPosition>();
    }
    group.SetActive(false);
    script.Characters = &group;
    return root;
}

// The building the alighting passengers head for, shown once the bus is released there.
GameObject& buildWarehouse(Scene& s, GameObject& parent, const GroundPose& pose,
                           const TerrainData& t, const StopLook& look) {
    GameObject& w = child(s, "warehouse", parent);
    placeAt(w, t.groundPoint(pose.position), pose.headingDeg);
    kit::meshObject(s, "Walls", look.wallsMesh, look.walls, &w.transform(), {0, 2, 0});
    kit::meshObject(s, "Roof", look.roofMesh, look.roof, &w.transform(), {0, 4.15f, 0});
    kit::meshObject(s, "Door", look.doorMesh, look.roof, &w.transform(), {0, 1.4f, 3.02f});
    auto& box = w.AddComponent<engine::BoxCollider>();
    box.size = {8, 4, 6};
    box.center = {0, 2, 0};
    return w;
}

// ---- heavy content -------------------------------------------------------------------------

// A mesh of this level's own that nothing reads once it is drawn (colliders keep their own
// sizes): the renderer's copy is the only one kept.
MeshPtr drawnOnly(MeshPtr m) {
    m->releaseAfterUpload = true;
    return m;
}

// Meshes and materials every instance of a kind shares.
struct WorldKit {
    MaterialPtr bark;
    MaterialPtr leavesDark;
    MaterialPtr leavesLight;
    MaterialPtr wood = engine::Material::make("fence wood", {0.55f, 0.42f, 0.28f, 1});
    MaterialPtr rockMat;
    MaterialPtr water;
    MaterialPtr concrete = engine::Material::make("concrete", {0.62f, 0.6f, 0.57f, 1});
    MaterialPtr steel = engine::Material::make("rail steel", {0.45f, 0.42f, 0.4f, 1});
    MaterialPtr sleeper = engine::Material::make("sleeper", {0.32f, 0.24f, 0.18f, 1});
    MaterialPtr crate = engine::Material::make("crate", {0.6f, 0.45f, 0.25f, 1});
    MaterialPtr barrel = engine::Material::make("barrel", {0.2f, 0.35f, 0.6f, 1});
    MaterialPtr cone = engine::Material::make("cone", {0.95f, 0.45f, 0.1f, 1});
    MaterialPtr signBoard = engine::Material::make("sign board", {0.1f, 0.45f, 0.2f, 1});
    MaterialPtr post = engine::Material::make("post", {0.4f, 0.4f, 0.42f, 1});
    MaterialPtr banner = engine::Material::make("finish banner", {0.9f, 0.9f, 0.9f, 1});
    MaterialPtr flagA = engine::Material::make("flag red", {0.85f, 0.12f, 0.1f, 1});
    MaterialPtr flagB = engine::Material::make("flag yellow", {0.95f, 0.8f, 0.1f, 1});

    MeshPtr trunk, leaves, farLeaves, fenceSection;
    std::vector<MeshPtr> rocks;
    std::map<std::string, MeshPtr> boxes;

    explicit WorldKit(const EnvironmentLook& look) {
        bark = engine::Material::make("bark", look.bark);
        leavesDark = engine::Material::make("leaves dark", look.leavesDark);
        leavesLight = engine::Material::make("leaves light", look.leavesLight);
        rockMat = engine::Material::make("rock", look.stone);
        rockMat->setMainTexture(engine::textures::rock(64));
        water = engine::Material::make("water", {0.18f, 0.38f, 0.5f, 0.6f});
        water->transparent = true;
        water->smoothness = 0.9f;
        banner->setMainTexture(
            engine::textures::checker(64, 8, {0.05f, 0.05f, 0.05f, 1}, {0.95f, 0.95f, 0.95f, 1}));

        trunk = mk::cylinder(0.5f, 1.0f, 6);
        trunk->name = "tree trunk";
        buildCrowns(look.trees);

        fenceSection = std::make_shared<engine::Mesh>();
        fenceSection->name = "fence section";
        auto unit = mk::box(Vec3(1));
        fenceSection->append(
            *unit, glm::scale(glm::translate(engine::Mat4(1), {0, 0.6f, 0}), {0.12f, 1.2f, 0.12f}));
        for (float y : {0.5f, 1.0f})
            fenceSection->append(*unit, glm::scale(glm::translate(engine::Mat4(1), {0, y, 0}),
                                                   {0.06f, 0.12f, 4.0f}));

        // A handful of rock shapes shared by every rock instance.
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            auto m = mk::sphere(0.5f, 8, 5);
            for (Vec3& p : m->positions) {
                const Vec3 n = glm::length(p) > 1e-6f ? glm::normalize(p) : Vec3(0, 1, 0);
                const float k = 0.75f + 0.5f * engine::textures::valueNoise(
                                                   n.x * 2 + 3, n.z * 2 + n.y * 5 + 3, 64, seed);
                p = n * 0.5f * k;
                p.y = std::max(p.y * 0.7f, -0.15f);
            }
            m->recalculateNormals();
            m->name = "rock " + std::to_string(seed);
            rocks.push_back(m);
        }
        for (const MeshPtr& m : {trunk, leaves, farLeaves, fenceSection}) drawnOnly(m);
        for (const MeshPtr& m : rocks) drawnOnly(m);
    }

    // The crown of a tree (over a trunk to 0.4 of its height, in a unit of its height) and a
    // cheaper one for far away, in the environment's shape.
    void buildCrowns(TreeKind kind) {
        leaves = std::make_shared<engine::Mesh>();
        leaves->name = "tree leaves";
        farLeaves = std::make_shared<engine::Mesh>();
        farLeaves->name = "tree leaves far";
        auto stack = [](engine::Mesh& into, const MeshPtr& unit,
                        std::initializer_list<std::tuple<float, float, float>> layers) {
            for (auto [y, w, h] : layers)
                into.append(*unit,
                            glm::scale(glm::translate(engine::Mat4(1), {0, y, 0}), {w, h, w}));
        };
        switch (kind) {
            case TreeKind::Pine: {
                // Stacked cones of leaves made from narrowing cylinders; far away two columns.
                stack(*leaves, mk::cylinder(0.5f, 1.0f, 7),
                      {{0.55f, 0.9f, 0.35f}, {0.8f, 0.65f, 0.3f}, {1.02f, 0.38f, 0.22f}});
                stack(*farLeaves, mk::cylinder(0.5f, 1.0f, 5),
                      {{0.62f, 0.85f, 0.5f}, {0.98f, 0.45f, 0.3f}});
                break;
            }
            case TreeKind::Broadleaf: {
                // A round crown of three overlapping balls; far away one.
                stack(*leaves, mk::sphere(0.5f, 8, 5),
                      {{0.62f, 1.1f, 0.45f}, {0.8f, 0.85f, 0.4f}, {0.95f, 0.5f, 0.25f}});
                stack(*farLeaves, mk::sphere(0.5f, 6, 4), {{0.72f, 1.1f, 0.6f}});
                break;
            }
            case TreeKind::Scrub: {
                // A low wide bush on a stubby trunk, and a flatter cap above it.
                stack(*leaves, mk::sphere(0.5f, 8, 5), {{0.45f, 1.5f, 0.35f}, {0.6f, 0.9f, 0.22f}});
                stack(*farLeaves, mk::sphere(0.5f, 6, 3), {{0.5f, 1.5f, 0.4f}});
                break;
            }
        }
    }

    MeshPtr box(Vec3 size) {
        const std::string key =
            std::to_string(size.x) + "," + std::to_string(size.y) + "," + std::to_string(size.z);
        auto& m = boxes[key];
        if (!m) m = drawnOnly(mk::box(size));
        return m;
    }
};

MaterialPtr buildTerrain(Scene& s, GameObject& world,
                         const std::shared_ptr<const TerrainData>& terrain,
                         const RailwayLayout& railway, int chunkCells, int farStep,
                         const std::array<float, 2>& lodFromM, const EnvironmentLook& look) {
    const TerrainData& t = *terrain;
    const engine::HeightGrid& g = t.grid;
    GameObject& root = child(s, "Terrain", world);
    addTerrainCollider(root, terrain);
    // The ground's meshes and textures are only ever drawn: a headless run needs the collider
    // alone.
    if (s.engine().headless()) return nullptr;

    auto ground = engine::Material::make("ground", Vec4(1), engine::Material::Shading::Terrain);
    const GroundTextures tex = groundTextures(look);
    ground->setTexture("_MainTex", tex.cover);
    ground->setTexture("_Tex1", tex.rock);
    ground->setTexture("_Tex2", tex.road);

    const int cells = std::max(1, chunkCells);
    const int chunksX = (g.columns - 2) / cells + 1, chunksZ = (g.rows - 2) / cells + 1;
    auto span = [&](int c, int res) { return std::min(cells, res - 1 - c * cells); };
    // Chunks the road, the river or the railway bed run through keep every sample; the rest may
    // be coarser, where the step divides the chunk.
    std::vector<int> steps(size_t(chunksX) * size_t(chunksZ), 1);
    for (int cz = 0; cz < chunksZ; ++cz)
        for (int cx = 0; cx < chunksX; ++cx) {
            const int sx = span(cx, g.columns), sz = span(cz, g.rows);
            if (farStep <= 1 || sx % farStep != 0 || sz % farStep != 0) continue;
            bool road = false;
            for (int z = cz * cells; z <= cz * cells + sz && !road; ++z)
                for (int x = cx * cells; x <= cx * cells + sx && !road; ++x) {
                    const size_t i = g.index(x, z);
                    road = t.roadMask[i] > 0 ||
                           (i < t.waterLevelM.size() && t.waterLevelM[i] > g.heights[i] + 1e-3f);
                }
            const Vec2 lo = t.originXZ() + Vec2(float(cx * cells), float(cz * cells)) * g.cellSize;
            const Vec2 hi = lo + Vec2(float(sx), float(sz)) * g.cellSize;
            const Vec2 mid = (lo + hi) * 0.5f;
            const float reach = glm::length(hi - lo) * 0.5f + railway.bedWidthM + 10.0f;
            for (size_t i = 0; i + 1 < railway.points.size() && !road; ++i) {
                const Vec2 a = railway.points[i], b = railway.points[i + 1];
                const float len2 = glm::dot(b - a, b - a);
                const float u =
                    len2 > 0 ? std::clamp(glm::dot(mid - a, b - a) / len2, 0.0f, 1.0f) : 0.0f;
                road = glm::length(a + (b - a) * u - mid) < reach;
            }
            if (!road) steps[size_t(cz) * size_t(chunksX) + size_t(cx)] = farStep;
        }
    auto stepOf = [&](int cx, int cz) {
        if (cx < 0 || cz < 0 || cx >= chunksX || cz >= chunksZ) return 1;
        return steps[size_t(cz) * size_t(chunksX) + size_t(cx)];
    };

    engine::TerrainPaint paint;
    paint.uvPerMetre = 0.12f;
    paint.rockSlope = look.rockSlope;
    paint.road = [&t](int x, int z) { return float(t.roadMask[t.grid.index(x, z)]) / 255.0f; };
    // Mud shows as churned dirt: it takes the dirt channel's share from grass and rock.
    paint.dirt = [&t](int x, int z) {
        const size_t i = t.grid.index(x, z);
        return i < t.mudMask.size() ? float(t.mudMask[i]) / 255.0f * 0.85f : 0.0f;
    };
    // Every chunk's patches first: its own, then the coarser ones for far away, whose inside
    // turns coarser while the edges stay as they are, so a chunk meets its neighbours without
    // a crack at whatever level either is drawn.
    struct Chunk {
        int cx, cz;
        std::vector<engine::TerrainPatch> patches;
        std::vector<MeshPtr> meshes;
    };
    std::vector<Chunk> chunks;
    for (int cz = 0; cz < chunksZ; ++cz)
        for (int cx = 0; cx < chunksX; ++cx) {
            engine::TerrainPatch patch;
            patch.x0 = cx * cells;
            patch.z0 = cz * cells;
            patch.cellsX = span(cx, g.columns);
            patch.cellsZ = span(cz, g.rows);
            patch.step = stepOf(cx, cz);
            patch.relative = true;
            // A shared edge takes the coarser of its two chunks' steps, so both draw it alike.
            const int next[4] = {stepOf(cx, cz - 1), stepOf(cx, cz + 1), stepOf(cx - 1, cz),
                                 stepOf(cx + 1, cz)};
            for (int i = 0; i < 4; ++i) patch.edgeStep[i] = std::max(patch.step, next[i]);
            Chunk c{cx, cz, {patch}, {}};
            const int maxStep = std::max(1, std::min(patch.cellsX, patch.cellsZ) / 2);
            int step = patch.step;
            for (float from : lodFromM) {
                const int coarser = std::min(maxStep, std::max(step * 2, patch.step == 1 ? 2 : 8));
                if (coarser <= step || from <= 0) break;
                step = coarser;
                c.patches.push_back(patch);
                c.patches.back().step = step;
            }
            chunks.push_back(std::move(c));
        }
    // The meshes are made side by side: they only read the terrain.
    engine::jobQueue().parallelFor(chunks.size(), [&](size_t i) {
        for (const engine::TerrainPatch& p : chunks[i].patches)
            chunks[i].meshes.push_back(mk::terrain(g, paint, p));
    });
    for (Chunk& c : chunks) {
        const engine::TerrainPatch& patch = c.patches[0];
        // Only ever drawn (the collider reads the height grid): the renderer's copy is the one.
        for (const MeshPtr& m : c.meshes) m->releaseAfterUpload = true;
        c.meshes[0]->name = "terrain chunk";
        GameObject& chunk =
            kit::meshObject(s, "Chunk " + std::to_string(c.cx) + "," + std::to_string(c.cz),
                            c.meshes[0], ground, &root.transform(),
                            {g.origin.x + float(patch.x0) * g.cellSize, 0,
                             g.origin.z + float(patch.z0) * g.cellSize});
        auto& renderer = *chunk.GetComponent<engine::MeshRenderer>();
        renderer.castShadows = false;
        for (size_t k = 1; k < c.meshes.size(); ++k) {
            c.meshes[k]->name = "terrain chunk lod";
            renderer.lods.push_back({c.meshes[k], lodFromM[k - 1]});
        }
    }
    return ground;
}

void buildWater(Scene& s, GameObject& world, const LevelLayout& L, const TerrainData& t,
                WorldKit& k) {
    const RiverLayout& r = L.features.river;
    if (r.points.size() < 2) return;
    GameObject& root = child(s, "Water", world);
    // Densify the centre line so the strip follows the water level along the valley.
    std::vector<Vec3> path;
    for (size_t i = 0; i + 1 < r.points.size(); ++i) {
        const Vec2 a = r.points[i], b = r.points[i + 1];
        const int n = std::max(1, int(glm::length(b - a) / 8.0f));
        for (int j = 0; j < n; ++j) {
            const Vec2 p = a + (b - a) * (float(j) / float(n));
            path.push_back({p.x, 0, p.y});
        }
    }
    path.push_back({r.points.back().x, 0, r.points.back().y});
    // The water level at a point is the highest surface found across the channel there.
    for (Vec3& p : path) {
        float level = -1e9f;
        for (float off : {-0.25f, 0.0f, 0.25f}) {
            const float x = p.x + off * r.widthM, z = p.z + off * r.widthM;
            if (t.waterDepthAt(x, z) > 0)
                level = std::max(level, t.heightAt(x, z) + t.waterDepthAt(x, z));
        }
        p.y = level > -1e8f ? level : t.heightAt(p.x, p.z);
    }
    auto& g = kit::meshObject(s, "River", drawnOnly(mk::ribbon(path, r.widthM + 2.0f, 0.05f, 0.0f)),
                              k.water, &root.transform());
    g.GetComponent<engine::MeshRenderer>()->castShadows = false;
}

void buildBridges(Scene& s, GameObject& world, const TerrainData& t, WorldKit& k) {
    if (t.bridges.empty()) return;
    GameObject& root = child(s, "Bridges", world);
    for (size_t i = 0; i < t.bridges.size(); ++i) {
        const BridgeDeck& d = t.bridges[i];
        const Vec3 along = d.end - d.start;
        const float length = glm::length(Vec2(along.x, along.z));
        const float heading = glm::degrees(std::atan2(along.x, along.z));
        const float thickness = 0.6f;
        GameObject& bridge = child(s, "Bridge" + std::to_string(i), root);
        const Vec3 mid = (d.start + d.end) * 0.5f;
        bridge.transform().setPositionAndRotation(mid, headingRotation(heading));
        const Vec3 deckSize{d.widthM, thickness, length + 2.0f};
        // The deck is drawn a little proud of the road at its ends, where the ground is cut to the
        // deck's height, so no ground shows through it; its collider stays at the deck's height.
        constexpr float kDrawnProudM = 0.05f;
        auto& deck = kit::meshObject(s, "Deck", k.box(deckSize), k.concrete, &bridge.transform(),
                                     {0, -thickness * 0.5f + kDrawnProudM, 0});
        auto& box = deck.AddComponent<engine::BoxCollider>();
        box.size = deckSize;
        box.center = {0, -kDrawnProudM, 0};
        for (float side : {-1.0f, 1.0f}) {
            auto& rail =
                kit::meshObject(s, "Railing", k.box({0.15f, 1.0f, length + 2.0f}), k.steel,
                                &bridge.transform(), {side * (d.widthM * 0.5f - 0.1f), 0.5f, 0});
            auto& rc = rail.AddComponent<engine::BoxCollider>();
            rc.size = {0.15f, 1.0f, length + 2.0f};
        }
    }
}

// Points of a polyline every `stepM` metres, with their direction.
struct PathSample {
    Vec2 p;
    Vec2 dir;
};
std::vector<PathSample> samplePolyline(const std::vector<Vec2>& pts, float stepM) {
    std::vector<PathSample> out;
    float carry = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vec2 a = pts[i], b = pts[i + 1];
        const float len = glm::length(b - a);
        if (len < 1e-4f) continue;
        const Vec2 dir = (b - a) / len;
        const long long most = (long long)(double(len) / stepM) + 2;
        float d = carry;
        for (long long step = 0; step < most && d < len; ++step, d += stepM)
            out.push_back({a + dir * d, dir});
        carry = std::fmod(carry - len, stepM);
        if (carry < 0) carry += stepM;
    }
    return out;
}

bool insideField(const TerrainData& t, Vec2 p, float margin = 0) {
    const Vec2 e = t.extent();
    const Vec2 o = t.originXZ();
    return p.x >= o.x + margin && p.y >= o.y + margin && p.x <= o.x + e.x - margin &&
           p.y <= o.y + e.y - margin;
}

// The train: how long it is (locomotive and two cars), how fast it runs and how far from the
// crossing it waits.
constexpr float kTrainLengthM = 45.0f;
constexpr float kTrainSpeed = 25.0f;  // m/s
constexpr float kTrainWaitM = 90.0f;

void buildRailway(Scene& s, GameObject& world, const LevelLayout& L, const TerrainData& t,
                  WorldKit& k, float sleeperSpacingM) {
    const RailwayLayout& r = L.features.railway;
    if (r.points.size() < 2) return;
    GameObject& root = child(s, "Railway", world);

    // Rails and sleepers in pieces of about 100 m so the renderer can cull the far ones.
    const std::vector<PathSample> samples =
        samplePolyline(r.points, std::max(0.3f, sleeperSpacingM));
    GameObject& rails = child(s, "Rails", root);
    GameObject& sleepers = child(s, "Sleepers", root);
    const int perPiece = std::max(2, int(100.0f / std::max(0.3f, sleeperSpacingM)));
    auto sleeperMesh = mk::box({2.4f, 0.16f, 0.25f});
    for (size_t begin = 0; begin < samples.size(); begin += size_t(perPiece)) {
        const size_t end = std::min(samples.size(), begin + size_t(perPiece) + 1);
        std::vector<Vec3> left, right;
        auto piece = std::make_shared<engine::Mesh>();
        piece->name = "sleepers";
        for (size_t i = begin; i < end; ++i) {
            const PathSample& q = samples[i];
            if (!insideField(t, q.p)) continue;
            const Vec2 side{q.dir.y, -q.dir.x};
            const float y = t.heightAt(q.p.x, q.p.y);
            left.push_back({q.p.x - side.x * 0.72f, y + 0.2f, q.p.y - side.y * 0.72f});
            right.push_back({q.p.x + side.x * 0.72f, y + 0.2f, q.p.y + side.y * 0.72f});
            const float heading = std::atan2(q.dir.x, q.dir.y);
            engine::Mat4 m = glm::translate(engine::Mat4(1), {q.p.x, y + 0.08f, q.p.y});
            m = glm::rotate(m, heading, Vec3(0, 1, 0));
            piece->append(*sleeperMesh, m);
        }
        if (left.size() < 2) continue;
        for (auto* line : {&left, &right})
            kit::meshObject(s, "Rail", drawnOnly(mk::ribbon(*line, 0.1f, 1.0f, 0.0f)), k.steel,
                            &rails.transform())
                .GetComponent<engine::MeshRenderer>()
                ->castShadows = false;
        kit::meshObject(s, "Sleeper run", drawnOnly(piece), k.sleeper, &sleepers.transform())
            .GetComponent<engine::MeshRenderer>()
            ->castShadows = false;
    }

    // Barriers either side of the road, raised until the train comes.
    GameObject& crossing = child(s, "Crossing", root);
    const Vec2 c = r.crossing.position;
    crossing.transform().setPosition(t.groundPoint(c));
    const RouteProjection at = L.closestPoint(c);
    const Vec2 tan = at.tangent, right{tan.y, -tan.x};
    const float armLength = L.road.widthM * 0.5f + 0.5f;
    const float ahead = r.bedWidthM * 0.5f + 2.0f,
                aside = L.road.widthM * 0.5f + L.road.shoulderM + 0.5f;
    const float roadHeading = glm::degrees(std::atan2(tan.x, tan.y));
    std::vector<GameObject*> barriers;
    for (int i = 0; i < 2; ++i) {
        const float sgn = i == 0 ? 1.0f : -1.0f;
        // Barrier 1 stands before the track on the right, barrier 2 after it on the left; each
        // arm lowers across its own half of the road (+X of the barrier points over the road).
        const Vec2 p = c - tan * (sgn * ahead) + right * (sgn * aside);
        GameObject& b = kit::crossingBarrier(s, armLength);
        b.setName("Barrier" + std::to_string(i + 1));
        b.transform().SetParent(&crossing.transform());
        placeAt(b, t.groundPoint(p), roadHeading + (i == 0 ? 180.0f : 0.0f));
        barriers.push_back(&b);
    }

    // The train waits down the line, well clear of the road.
    const float trackLen = [&] {
        float len = 0;
        for (size_t i = 0; i + 1 < r.points.size(); ++i)
            len += glm::length(r.points[i + 1] - r.points[i]);
        return len;
    }();
    float crossingAt = 0, best = 1e30f, walked = 0;
    for (size_t i = 0; i + 1 < r.points.size(); ++i) {
        const Vec2 a = r.points[i], b = r.points[i + 1];
        const float len = glm::length(b - a);
        const float u =
            len > 0 ? std::clamp(glm::dot(c - a, b - a) / (len * len), 0.0f, 1.0f) : 0.0f;
        const float d = glm::length(a + (b - a) * u - c);
        if (d < best) best = d, crossingAt = walked + u * len;
        walked += len;
    }
    // Close enough that the train has crossed by the time a bus from the trigger gets there.
    const float parkFrom =
        std::clamp(std::max(crossingAt, trackLen - crossingAt) - 20.0f, 0.0f, kTrainWaitM);
    const bool before = crossingAt >= trackLen - crossingAt;
    const float parkAt = before ? crossingAt - parkFrom : crossingAt + parkFrom;
    Vec2 parkPoint = r.points.front(), parkDir{0, 1};
    walked = 0;
    for (size_t i = 0; i + 1 < r.points.size(); ++i) {
        const Vec2 a = r.points[i], b = r.points[i + 1];
        const float len = glm::length(b - a);
        if (len <= 0) continue;
        if (walked + len >= parkAt || i + 2 == r.points.size()) {
            parkDir = (b - a) / len;
            parkPoint = a + parkDir * std::clamp(parkAt - walked, 0.0f, len);
            break;
        }
        walked += len;
    }
    // Facing the crossing, so a run towards it goes forwards.
    const Vec2 facing = before ? parkDir : -parkDir;
    GameObject& train = kit::train(s, 2);
    train.transform().SetParent(&root.transform());
    placeAt(train, t.groundPoint(parkPoint) + Vec3(0, 0.2f, 0),
            glm::degrees(std::atan2(facing.x, facing.y)));

    // The run: from where it waits, over the crossing and on down the line, on the bed's
    // height, until the last car is well past.
    auto& run = train.AddComponent<engine::Animator>();
    {
        engine::AnimClip clip;
        std::vector<engine::AnimKey> keys;
        const float runLength = parkFrom + kTrainLengthM + 120.0f;
        const long long most = (long long)(std::max(0.0f, runLength) / 20.0f) + 2;
        float d = 0;
        for (long long step = 0; step < most; ++step, d = std::min(runLength, d + 20.0f)) {
            const Vec2 q = parkPoint + facing * d;
            const Vec3 local =
                root.transform().inverseTransformPoint(t.groundPoint(q) + Vec3(0, 0.2f, 0));
            keys.push_back({d / kTrainSpeed, local});
            if (d >= runLength) break;
        }
        clip.add("", engine::AnimProperty::Position, std::move(keys));
        run.addState("Run", clip);
    }
    run.setEnabled(false);
    // Its rumble, switched on with the run.
    GameObject& soundObj = s.CreateGameObject("TrainSound", &train.transform());
    soundObj.SetActive(false);
    auto& sound = soundObj.AddComponent<engine::AudioSource>();
    if (!s.engine().resources().load<engine::AudioClip>(engine::synth::kTrain))
        engine::registerSynthClips(s.engine().resources());
    sound.clip = s.engine().resources().load<engine::AudioClip>(engine::synth::kTrain);
    sound.loop = true;
    sound.spatialBlend = 1.0f;
    sound.minDistance = 25.0f;
    sound.setEnabled(false);
    soundObj.SetActive(true);

    // The bus at the trigger sets it off.
    if (Transform* level = world.transform().parent())
        if (Transform* zones = level->Find("Zones"))
            if (Transform* trigger = zones->Find("TrainTrigger"))
                if (auto* start = trigger->gameObject().GetComponent<MoveTrain>()) {
                    start->train = &run;
                    start->trainSound = &sound;
                }

    // The barriers come down while it passes and lift once it is through.
    auto& gates = crossing.AddComponent<OpenBarrier>();
    gates.trainSound = &sound;
    for (size_t i = 0; i < barriers.size(); ++i) {
        auto& lift = barriers[i]->AddComponent<engine::Animator>();
        engine::anim::setupBarrier(lift, "Arm", {0, 0, 85}, 1.5f);
        lift.setEnabled(false);
        (i == 0 ? gates.phatak1 : gates.phatak2) = &lift;
    }
    auto& guard = crossing.AddComponent<CrossingGuard>();
    guard.train = &run;
    guard.crossing = t.groundPoint(c);
    guard.trackDirection = Vec3(facing.x, 0, facing.y);
    guard.trainLengthM = kTrainLengthM;
    guard.barriers = barriers;
    guard.gates = &gates;
}

// Scenery far off is drawn cheaper, then not at all (distances before the quality's detail
// scale): trees keep their outline the longest.
constexpr float kTreeCrownFarM = 90.0f;
constexpr float kTreeDrawM = 450.0f;
constexpr float kSmallDrawM = 160.0f;

struct PlacedScenery {
    const SceneryInstance* inst;
    float distance;
};

void buildScenery(Scene& s, GameObject& world, const LevelLayout& L, const TerrainData& t,
                  WorldKit& k, int maxInstances) {
    GameObject& root = child(s, "Scenery", world);
    const std::vector<SceneryInstance> all = scatterScenery(L, t);
    std::vector<PlacedScenery> order;
    order.reserve(all.size());
    for (const SceneryInstance& i : all)
        order.push_back({&i, std::fabs(L.closestPoint({i.position.x, i.position.z}).lateralM)});
    std::stable_sort(
        order.begin(), order.end(),
        [](const PlacedScenery& a, const PlacedScenery& b) { return a.distance < b.distance; });
    if (int(order.size()) > std::max(0, maxInstances))
        order.resize(size_t(std::max(0, maxInstances)));

    uint32_t n = 0;
    for (const PlacedScenery& p : order) {
        const SceneryInstance& i = *p.inst;
        ++n;
        if (i.type == "tree") {
            const float h = 6.0f * i.scale;
            GameObject& tree = kit::meshObject(
                s, "Tree", k.leaves, (n & 1) ? k.leavesDark : k.leavesLight, &root.transform());
            placeAt(tree, i.position, i.headingDeg);
            tree.transform().setLocalScale({h * 0.5f, h, h * 0.5f});
            auto& crown = *tree.GetComponent<engine::MeshRenderer>();
            crown.lods.push_back({k.farLeaves, kTreeCrownFarM});
            crown.drawDistanceM = kTreeDrawM;
            GameObject& trunk =
                kit::meshObject(s, "Trunk", k.trunk, k.bark, &tree.transform(), {0, 0.2f, 0});
            trunk.transform().setLocalScale({0.14f, 0.4f, 0.14f});
            trunk.GetComponent<engine::MeshRenderer>()->drawDistanceM = kTreeDrawM;
            auto& c = trunk.AddComponent<engine::BoxCollider>();
            c.size = Vec3(1.0f);
        } else if (i.type == "fence") {
            GameObject& f = kit::meshObject(s, "Fence", k.fenceSection, k.wood, &root.transform());
            placeAt(f, i.position, i.headingDeg);
            f.GetComponent<engine::MeshRenderer>()->drawDistanceM = kSmallDrawM;
            f.transform().setLocalScale({1, i.scale, 1});
        } else {
            // Rocks, and any other kind the designers add, show as rocks.
            GameObject& r = kit::meshObject(s, "Rock", k.rocks[n % k.rocks.size()], k.rockMat,
                                            &root.transform());
            placeAt(r, i.position, i.headingDeg);
            r.GetComponent<engine::MeshRenderer>()->drawDistanceM = kSmallDrawM;
            r.transform().setLocalScale(Vec3(1.2f * i.scale));
        }
    }
}

// A stack of crates held together until the bus hits it: then the crates fly apart in a
// small blast with dust and splinters, in slow motion.
void buildBreakable(Scene& s, GameObject& parent, const PropLayout& p, const TerrainData& t,
                    WorldKit& k) {
    GameObject& g = child(s, p.type, parent);
    g.setTag(p.tag);
    placeAt(g, t.groundPoint(p.pose.position), p.pose.headingDeg);
    auto& crash = g.AddComponent<scriptcrash>();
    constexpr float kCrate = 0.8f;
    const Vec3 spots[] = {{-0.42f, 0, 0},        {0.42f, 0, 0},         {0, 0, 0.42f},
                          {-0.2f, kCrate, 0.2f}, {0.22f, kCrate, 0.1f}, {0, 2 * kCrate, 0.15f}};
    int n = 0;
    for (Vec3 at : spots) {
        GameObject& crate =
            kit::meshObject(s, "Crate" + std::to_string(++n), k.box(Vec3(kCrate)), k.crate,
                            &g.transform(), at + Vec3(0, kCrate * 0.5f, 0));
        crate.setTag(p.tag);
        crate.AddComponent<engine::BoxCollider>().size = Vec3(kCrate);
        crash.childs.push_back(&crate.transform());
    }
    // Held in place as one body until the crash lets its crates go.
    g.AddComponent<engine::RigidBody>().setKinematic(true);
    GameObject& blast = child(s, "Sport Coupe", g);
    blast.transform().setLocalPosition({0, 0.6f, 0});
    blast.SetActive(false);  // the blast goes off when switched on: not now, only on the crash
    auto& force = blast.AddComponent<engine::ExplosionForce>();
    force.impulse = 150.0f;
    force.radius = 4.0f;
    force.setEnabled(false);
    blast.SetActive(true);
    crash.particles = &kit::dust(s, &g.transform()).gameObject();
    crash.particles1 = &kit::sparks(s, &g.transform()).gameObject();
    crash.particles->SetActive(false);
    crash.particles1->SetActive(false);
}

void buildProps(Scene& s, GameObject& world, const LevelLayout& L, const TerrainData& t,
                WorldKit& k) {
    if (L.props.empty()) return;
    GameObject& root = child(s, "Props", world);
    for (const PropLayout& p : L.props) {
        if (p.breaks) {
            buildBreakable(s, root, p, t, k);
            continue;
        }
        Vec3 size{1, 1, 1};
        float mass = 20;
        MaterialPtr mat = k.crate;
        MeshPtr mesh;
        if (p.type == "barrel") {
            size = {0.7f, 0.95f, 0.7f}, mass = 30, mat = k.barrel;
            static MeshPtr barrelMesh;  // shared by every barrel of every level
            if (!barrelMesh) barrelMesh = mk::cylinder(0.35f, 0.95f, 10);
            mesh = barrelMesh;
        } else if (p.type == "cone") {
            size = {0.4f, 0.7f, 0.4f}, mass = 2, mat = k.cone;
            static MeshPtr coneMesh;
            if (!coneMesh) {
                coneMesh = std::make_shared<engine::Mesh>();
                auto c = mk::cylinder(0.5f, 1.0f, 8);
                coneMesh->append(*c, glm::scale(engine::Mat4(1), {0.4f, 0.06f, 0.4f}));
                coneMesh->append(*c, glm::scale(glm::translate(engine::Mat4(1), {0, 0.3f, 0}),
                                                {0.2f, 0.6f, 0.2f}));
            }
            mesh = coneMesh;
        } else if (p.type == "sign") {
            size = {0.9f, 2.0f, 0.15f}, mass = 10, mat = k.signBoard;
        } else {
            mesh = k.box(size);
        }
        GameObject& g = child(s, p.type.empty() ? std::string("Prop") : p.type, root);
        g.setTag(p.tag);
        placeAt(g, t.groundPoint(p.pose.position), p.pose.headingDeg);
        if (p.type == "sign") {
            kit::meshObject(s, "Post", k.box({0.1f, 1.6f, 0.1f}), k.post, &g.transform(),
                            {0, 0.8f, 0});
            kit::meshObject(s, "Board", k.box({0.9f, 0.5f, 0.05f}), k.signBoard, &g.transform(),
                            {0, 1.7f, 0});
        } else {
            // Box and barrel meshes are centred; the cone stands on its base plate.
            kit::meshObject(s, "Mesh", mesh, mat, &g.transform(),
                            {0, p.type == "cone" ? 0.03f : size.y * 0.5f, 0});
        }
        auto& box = g.AddComponent<engine::BoxCollider>();
        box.size = size;
        box.center = {0, size.y * 0.5f, 0};
        if (p.falls) {
            auto& rb = g.AddComponent<engine::RigidBody>();
            rb.setMass(mass);
            rb.setKinematic(true);
            g.AddComponent<rigidscript>();
        }
    }
}

void buildDetails(Scene& s, GameObject& world, const LevelLayout& L, const TerrainData& t,
                  WorldKit& k) {
    GameObject& root = child(s, "Details", world);
    const float length = L.routeLength();
    const float edge = L.road.widthM * 0.5f + L.road.shoulderM + 1.0f;
    // A direction sign every 400 m on the right verge, facing oncoming traffic.
    const long long signs = (long long)(std::max(0.0, double(length) - 250.0) / 400.0) + 2;
    float d = 150.0f;
    for (long long step = 0; step < signs && d < length - 100.0f; ++step, d += 400.0f) {
        const Vec2 p = L.pointAtDistance(d), tan = L.tangentAtDistance(d);
        const Vec2 right{tan.y, -tan.x};
        const Vec2 at = p + right * edge;
        GameObject& sign = child(s, "DirectionSign", root);
        placeAt(sign, t.groundPoint(at), glm::degrees(std::atan2(-tan.x, -tan.y)));
        kit::meshObject(s, "Post", k.box({0.12f, 2.4f, 0.12f}), k.post, &sign.transform(),
                        {0, 1.2f, 0});
        kit::meshObject(s, "Board", k.box({1.6f, 0.6f, 0.06f}), k.signBoard, &sign.transform(),
                        {0, 2.3f, 0});
    }

    // The finish arch spans the road at the finish, with a flag on each post.
    const GroundBox& f = L.finish;
    GameObject& arch = child(s, "FinishArch", root);
    placeAt(arch, surfacePoint(t, f.centre), f.headingDeg);
    const float span = std::max(f.size.x, L.road.widthM + 2.0f);
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * span * 0.5f;
        kit::meshObject(s, "Post", k.box({0.3f, 5.5f, 0.3f}), k.post, &arch.transform(),
                        {x, 2.75f, 0});
        kit::meshObject(s, "Flag", k.box({0.05f, 0.8f, 1.2f}), side < 0 ? k.flagA : k.flagB,
                        &arch.transform(), {x, 6.0f, 0.6f});
    }
    // The chequered banner rolls along the arch.
    GameObject& banner = kit::meshObject(s, "Banner", k.box({span, 1.0f, 0.1f}), k.banner,
                                         &arch.transform(), {0, 5.0f, 0});
    auto& roll = banner.AddComponent<ScrollUV>();
    roll.scrollSpeed_X = 0.25f;
    roll.scrollSpeed_Y = 0.0f;
}

}  // namespace

LevelWorld::LevelWorld(LevelLayout layout, std::shared_ptr<const TerrainData> terrain)
    : layout_(std::move(layout)), terrain_(std::move(terrain)) {}

void LevelWorld::OnEnable() {
    if (built_ || !terrain_) return;
    built_ = true;
    build();
}

void LevelWorld::build() {
    Scene& s = scene();
    GameObject& world = gameObject();
    const TerrainData& t = *terrain_;
    WorldKit k(look);
    ground_ = buildTerrain(s, world, terrain_, layout_.features.railway, chunkCells, terrainFarStep,
                           terrainLodFromM, look);
    leaves_ = {k.leavesDark, k.leavesLight};
    buildWater(s, world, layout_, t, k);
    buildBridges(s, world, t, k);
    buildRailway(s, world, layout_, t, k, sleeperSpacingM);
    buildScenery(s, world, layout_, t, k, maxSceneryInstances);
    buildProps(s, world, layout_, t, k);
    buildDetails(s, world, layout_, t, k);
    buildRoadMarkers(s, world, layout_, t);
    buildHazardBoards(s, world, layout_, t);
}

GameObject& buildLevelOutline(Scene& s, int levelNumber) {
    GameObject& level = s.CreateGameObject("Level" + std::to_string(levelNumber));
    level.SetActive(false);
    child(s, "World", level);
    child(s, "Zones", level);
    GameObject& perBus = child(s, "PerBus", level);
    for (int b = 0; b < kBusCount; ++b)
        child(s, "Bus" + std::to_string(b + 1), perBus).SetActive(false);
    return level;
}

GameObject& buildLevelRoot(Scene& s, const LevelLayout& L,
                           std::shared_ptr<const TerrainData> terrain,
                           const EnvironmentLook& environment) {
    GameObject& level = buildLevelOutline(s, L.level);
    const TerrainData& t = *terrain;
    auto part = [&](int i) -> GameObject& { return level.transform().GetChild(i)->gameObject(); };

    GameObject& world = part(0);
    world.AddComponent<LevelWorld>(L, terrain).look = environment;

    GameObject& zones = part(1);
    groundTrigger(s, "FinishZone", zones, L.finish, t);
    for (size_t i = 0; i < L.failZones.size(); ++i)
        groundTrigger(s, "FailZone" + std::to_string(i), zones, L.failZones[i].area, t)
            .setTag(failTag(L.failZones[i].kind));
    // The bus knows power and camera zones by these names alone.
    for (size_t i = 0; i < L.powerZones.size(); ++i)
        groundTrigger(s, "powerCollider", zones, L.powerZones[i].area, t);
    for (size_t i = 0; i < L.cameraZones.size(); ++i)
        groundTrigger(s, "cameraCollider", zones, L.cameraZones[i].area, t);
    // A checkpoint is a gate across the road, a little wider than it, marked by a flag on a
    // post at either end ("Marker", taken down once the bus has passed) and sounding a cue as
    // the bus goes through.
    const MeshPtr gatePost = mk::box({0.15f, 3.0f, 0.15f});
    const MeshPtr gateFlag = mk::box({0.05f, 0.6f, 0.9f});
    const MaterialPtr gateFlagColour =
        engine::Material::make("checkpoint flag", {0.1f, 0.6f, 0.95f, 1});
    const MaterialPtr gatePostColour =
        engine::Material::make("checkpoint post", {0.9f, 0.9f, 0.9f, 1});
    for (size_t i = 0; i < L.checkpoints.size(); ++i) {
        GroundBox gate;
        gate.centre = L.checkpoints[i].position;
        gate.headingDeg = L.checkpoints[i].headingDeg;
        gate.size = {L.road.widthM + 2.0f * L.road.shoulderM + 4.0f, 6.0f, 4.0f};
        GameObject& g = groundTrigger(s, "Checkpoint" + std::to_string(i), zones, gate, t);
        g.AddComponent<SoundScript>();
        GameObject& marker = child(s, "Marker", g);
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * gate.size.x * 0.5f;
            kit::meshObject(s, "Post", gatePost, gatePostColour, &marker.transform(), {x, 1.5f, 0});
            kit::meshObject(s, "Flag", gateFlag, gateFlagColour, &marker.transform(),
                            {x, 2.65f, 0.5f});
        }
    }
    if (L.features.railway.points.size() >= 2)
        groundTrigger(s, "TrainTrigger", zones, L.features.railway.trainTrigger, t)
            .AddComponent<MoveTrain>();

    GameObject& perBus = part(2);
    const StopLook look;
    for (int b = 0; b < kBusCount; ++b) {
        GameObject& bus = perBus.transform().GetChild(b)->gameObject();
        if (size_t(b) >= L.buses.size()) continue;
        const BusContent& content = L.buses[size_t(b)];
        int colour = b;
        std::vector<ParkingPositionScript*> stops;
        for (const StopLayout& stop : content.stops)
            stops.push_back(buildStop(s, bus, stop, terrain, look, colour++)
                                .GetComponent<ParkingPositionScript>());
        GameObject& finalStop = buildFinalStop(s, bus, content.finalStop, terrain, look, colour);
        finalStop.GetComponent<FinalPositionScript>()->warehouse =
            &buildWarehouse(s, bus, content.finalStop.warehouse, t, look);
        // Each stop switches on the next one of this bus's chain, whichever bus is stored.
        for (size_t i = 0; i < stops.size(); ++i) {
            GameObject* next = i + 1 < stops.size() ? &stops[i + 1]->gameObject() : &finalStop;
            ParkingPositionScript& p = *stops[i];
            p.bus1FinalPosition = p.bus2FinalPosition = p.bus3FinalPosition = p.bus4FinalPosition =
                p.bus5FinalPosition = next;
        }
        // Only the first stop waits from the start; each finished stop switches on the next.
        for (int i = 1; i < bus.transform().childCount(); ++i)
            bus.transform().GetChild(i)->gameObject().SetActive(false);
    }
    return level;
}

engine::TerrainCollider& addTerrainCollider(GameObject& object,
                                            std::shared_ptr<const TerrainData> terrain) {
    auto& collider = object.AddComponent<engine::TerrainCollider>();
    // The collider shares the terrain's own grid: the heights are held once.
    collider.grid = std::shared_ptr<const engine::HeightGrid>(terrain, &terrain->grid);
    return collider;
}

engine::TerrainCollider& addTerrainCollider(GameObject& object, const TerrainData& t) {
    return addTerrainCollider(object, std::make_shared<const TerrainData>(t));
}

SpawnPose levelSpawnPose(const LevelLayout& L, const TerrainData& t) {
    return {surfacePoint(t, L.spawn.position), headingRotation(L.spawn.headingDeg)};
}

std::vector<Vec3> routePoints3d(const LevelLayout& L, const TerrainData& t) {
    std::vector<Vec3> out;
    out.reserve(L.route.size());
    for (Vec2 p : L.route) out.push_back(surfacePoint(t, p));
    return out;
}

}  // namespace game
