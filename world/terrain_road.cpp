// The road's heights along the route: the smoothed hills under it, pinned where it fords or
// bridges the river and over the level crossing, level at the stops, eased into and out of the
// level stretches, and never steeper than the level's grade.
#include <algorithm>
#include <cmath>

#include "world/terrain_build.h"

namespace game::terrain_build {
namespace {

constexpr float kStopLevelMarginM = 6.0f;  ///< level road past each end of a stop's area
constexpr float kGradeEaseM = 15.0f;       ///< metres over which the road's grade changes

}  // namespace

RoadPlan planRoad(const LevelLayout& L, const RiverWater& riverWater, float stepM) {
    RoadPlan plan;
    const TerrainParams& tp = L.terrain;
    const RoadParams& rp = L.road;
    const RiverLayout& river = L.features.river;
    const RailwayLayout& rail = L.features.railway;

    const std::vector<Vec2> along = resample(L.route, stepM);
    std::vector<float> target;
    for (Vec2 p : along) target.push_back(naturalHeight(tp, p.x, p.y));
    target = boxSmooth(target, std::max(1, static_cast<int>(rp.profileSmoothM / stepM)));
    // Stay a little under the limit so the sampled field does not exceed it.
    const float grade = rp.maxGradePct / 100.0f * 0.95f;

    std::vector<FixedSpan> spans;
    std::optional<std::pair<float, float>> riverCross;
    if (river.points.size() >= 2 && river.crossing != RiverCrossing::None)
        riverCross = firstCrossing(L.route, river.points);
    if (riverCross) {
        const float water = profileAt(riverWater.surfaceM, riverWater.stepM, riverCross->second);
        const float s = riverCross->first;
        if (river.crossing == RiverCrossing::Ford) {
            const float reach = river.widthM * 0.5f + 2;
            spans.push_back({s - reach, s + reach, water - river.fordDepthM});
        } else {
            const float reach = river.widthM * 0.5f + river.bankM + 4;
            const float banks =
                0.5f * (profileAt(target, stepM, s - reach) + profileAt(target, stepM, s + reach));
            plan.bridgeFromM = s - reach;
            plan.bridgeToM = s + reach;
            spans.push_back({plan.bridgeFromM, plan.bridgeToM, std::max(banks, water + 3.0f)});
        }
    }
    if (rail.points.size() >= 2) plan.railCross = firstCrossing(L.route, rail.points);
    if (plan.railCross) {
        const float reach = rail.bedWidthM * 0.5f + 6;
        spans.push_back({plan.railCross->first - reach, plan.railCross->first + reach,
                         profileAt(target, stepM, plan.railCross->first)});
    }
    const size_t crossingSpans = spans.size();
    // Stops are level along the road, so a bus parks without rolling: each is pinned at the
    // height the graded road would have there, from a little before to a little after.
    {
        const std::vector<float> graded = gradeProfile(target, stepM, grade, spans);
        const size_t crossings = spans.size();
        auto clearOfCrossings = [&](float from, float to) {
            for (size_t i = 0; i < crossings; ++i)
                if (from < spans[i].toM + 20 && to > spans[i].fromM - 20) return false;
            return true;
        };
        for (const BusContent& bus : L.buses) {
            std::vector<const GroundBox*> areas;
            for (const StopLayout& st : bus.stops) areas.push_back(&st.area);
            areas.push_back(&bus.finalStop.area);
            for (const GroundBox* a : areas) {
                const float at = L.closestPoint(a->centre).distanceM;
                const float half = a->size.z * 0.5f + kStopLevelMarginM;
                bool known = false;
                for (size_t i = crossings; i < spans.size(); ++i)
                    known = known || std::fabs(0.5f * (spans[i].fromM + spans[i].toM) - at) < 1;
                if (known || !clearOfCrossings(at - half, at + half)) continue;
                spans.push_back({at - half, at + half, profileAt(graded, stepM, at)});
            }
        }
    }
    plan.profileM = gradeProfile(std::move(target), stepM, grade, spans);
    // The grade eases in and out of the level stretches instead of turning at a metre's step,
    // which tilted the road across its width where it bends there. An average keeps the grade
    // limit; the crossings keep their heights and the ramps into them, and the road away from
    // the stops is left as it was graded.
    if (spans.size() > crossingSpans) {
        const std::vector<float> eased =
            boxSmooth(plan.profileM, static_cast<int>(kGradeEaseM / stepM) | 1);
        for (size_t i = 0; i < eased.size(); ++i) {
            const float d = static_cast<float>(i) * stepM;
            // 1 near a span and its ramps, fading to 0 further out.
            auto near = [&](const FixedSpan& span) {
                const float gap = std::max({span.fromM - d, d - span.toM, 0.0f});
                return 1 - smoothstep01((gap - kGradeEaseM) / (2 * kGradeEaseM));
            };
            float keep = 0, ease = 0;  // the crossings' own ramps stay; the stops' are eased
            for (size_t c = 0; c < spans.size(); ++c)
                (c < crossingSpans ? keep : ease) =
                    std::max(c < crossingSpans ? keep : ease, near(spans[c]));
            plan.profileM[i] += (eased[i] - plan.profileM[i]) * ease * (1 - keep);
        }
        // The blend between the two may steepen a metre a little: the limit once more.
        plan.profileM = gradeProfile(
            std::move(plan.profileM), stepM, grade,
            std::vector<FixedSpan>(spans.begin(), spans.begin() + long(crossingSpans)));
    }
    return plan;
}

}  // namespace game::terrain_build
