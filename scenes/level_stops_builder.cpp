#include "scenes/level_stops_builder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/anim_presets.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_listener.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/prefab_kit.h"
#include "level/charcaters_handler_script.h"
#include "level/final_position_script.h"
#include "level/parking_position_script.h"
#include "level/passenger_end_position.h"
#include "level/passenger_end_position_final_position.h"
#include "scenes/level_build_kit.h"
#include "vehicle/path_mover.h"

namespace game::level_build {

using engine::GameObject;
using engine::MeshPtr;
using engine::Quat;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace kit = engine::prefab_kit;
namespace mk = engine::mesh_kit;

namespace {

// Bay, shelter and warehouse meshes, shared by every stop of a level's five buses, and the
// route's colours they are drawn in.
struct StopLook {
    explicit StopLook(const RoutePalette& p) : paint(p) {}

    const RoutePalette& paint;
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

    GameObject& marker =
        kit::meshObject(s, "Marker", look.bayMesh(stop.area.size.x, stop.area.size.z),
                        look.paint.bay, &root.transform());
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
                        RoutePalette::shirt(colourSeed + n), terrain, stop.area.centre);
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
                    RoutePalette::shirt(colourSeed + int(i)), terrain, p.walk.front());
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
    kit::meshObject(s, "Walls", look.wallsMesh, look.paint.warehouseWalls, &w.transform(),
                    {0, 2, 0});
    kit::meshObject(s, "Roof", look.roofMesh, look.paint.warehouseRoof, &w.transform(),
                    {0, 4.15f, 0});
    kit::meshObject(s, "Door", look.doorMesh, look.paint.warehouseRoof, &w.transform(),
                    {0, 1.4f, 3.02f});
    auto& box = w.AddComponent<engine::BoxCollider>();
    box.size = {8, 4, 6};
    box.center = {0, 2, 0};
    return w;
}

}  // namespace

void buildBusStops(Scene& s, GameObject& perBus, const LevelLayout& L,
                   const std::shared_ptr<const TerrainData>& terrain, const RoutePalette& paint) {
    const TerrainData& t = *terrain;
    const StopLook look{paint};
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
}

}  // namespace game::level_build
