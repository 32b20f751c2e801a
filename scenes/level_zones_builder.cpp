#include "scenes/level_zones_builder.h"

#include <string>

#include "engine/render/mesh_kit.h"
#include "engine/render/prefab_kit.h"
#include "scenes/level_build_kit.h"
#include "world/move_train.h"
#include "world/sound_script.h"

namespace game::level_build {

using engine::GameObject;
using engine::MeshPtr;
using engine::Scene;
namespace kit = engine::prefab_kit;
namespace mk = engine::mesh_kit;

namespace {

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

}  // namespace

void buildLevelZones(Scene& s, GameObject& zones, const LevelLayout& L, const TerrainData& t,
                     const RoutePalette& paint) {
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
            kit::meshObject(s, "Post", gatePost, paint.checkpointPost, &marker.transform(),
                            {x, 1.5f, 0});
            kit::meshObject(s, "Flag", gateFlag, paint.checkpointFlag, &marker.transform(),
                            {x, 2.65f, 0.5f});
        }
    }
    if (L.features.railway.points.size() >= 2)
        groundTrigger(s, "TrainTrigger", zones, L.features.railway.trainTrigger, t)
            .AddComponent<MoveTrain>();
}

}  // namespace game::level_build
