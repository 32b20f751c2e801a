#include "scenes/level_railway_builder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/anim_presets.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/prefab_kit.h"
#include "scenes/level_build_kit.h"
#include "world/crossing_guard.h"
#include "world/move_train.h"
#include "world/open_barrier.h"

namespace game::level_build {

using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;
namespace kit = engine::prefab_kit;
namespace mk = engine::mesh_kit;

namespace {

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

}  // namespace

void buildRailway(Scene& s, GameObject& world, const LevelLayout& L, const TerrainData& t,
                  const WorldPalette& paint, float sleeperSpacingM) {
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
            kit::meshObject(s, "Rail", drawnOnly(mk::ribbon(*line, 0.1f, 1.0f, 0.0f)), paint.steel,
                            &rails.transform())
                .GetComponent<engine::MeshRenderer>()
                ->castShadows = false;
        kit::meshObject(s, "Sleeper run", drawnOnly(piece), paint.sleeper, &sleepers.transform())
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

}  // namespace game::level_build
