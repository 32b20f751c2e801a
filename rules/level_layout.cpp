#include "rules/level_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <unordered_map>

#include "engine/core/content_reader.h"

namespace game {

using engine::Vec2;
using engine::Vec3;
using nlohmann::json;

namespace {

constexpr float kPi = 3.14159265358979f;

Vec2 forwardOf(float headingDeg) {
    const float h = headingDeg * kPi / 180.0f;
    return {std::sin(h), std::cos(h)};
}

float headingOf(Vec2 dir) {
    return std::atan2(dir.x, dir.y);
}

float wrapPi(float a) {
    if (!std::isfinite(a)) return 0;
    return float(std::remainder(double(a), 2.0 * double(kPi)));
}

// ---------------------------------------------------------------------------------------------
// Limits. Every value a level can hold is bounded, so that a file that passes validation builds
// a world in bounded time and memory: far beyond any real level, and far short of what would
// overflow a count, exhaust memory or take minutes to build.

constexpr float kMaxCoordinateM = 20000;     ///< |x| and |z| of any ground point, metres
constexpr float kMaxSizeM = 5000;            ///< any side of a box, metres
constexpr size_t kMaxPolylinePoints = 2000;  ///< route, river, railway points
constexpr size_t kMaxWalkPoints = 256;       ///< one passenger's walk
constexpr size_t kMaxStops = 64;             ///< stops, final stops, and one bus's stop list
constexpr size_t kMaxZones = 256;            ///< fail, power and camera zones, checkpoints
constexpr size_t kMaxProps = 2000;           ///< loose props, each a physics body
constexpr size_t kMaxSceneryRules = 64;      ///< scenery rules
constexpr int kMaxSceneryCount = 5000;       ///< instances one rule asks for
constexpr size_t kMaxFeatureItems = 64;      ///< mud patches, forests
constexpr float kMaxTreesPerForest = 5000;   ///< a forest's area times its density
constexpr float kMaxSceneryTotal = 20000;    ///< scenery instances of all rules and forests
// What a level costs per frame and to build grows with these, so each has a ceiling: any level
// that loads plays at a bounded cost.
constexpr double kMaxPolylineM = 50000;    ///< length of a route, river or railway, metres
constexpr double kMaxRouteSegmentM = 200;  ///< distance between two points of the route, metres
/// Props that fall or break are physics bodies once hit: two of them stand at least this far
/// apart (centre to centre, metres), so that none starts inside or on top of another.
constexpr float kMinDynamicPropSpacingM = 2.0f;
constexpr int kCratesPerBreakable = 6;  ///< bodies a prop that breaks flies apart into
constexpr int kMaxPropBodies = 2000;    ///< bodies of all props, a breakable's crates each

// ---------------------------------------------------------------------------------------------
// Reading: the content helpers refuse the first fault found; parseContent turns it into the
// one-line error, and nothing escapes parseLevelLayout.

using engine::content::atMost;
using engine::content::expectArray;
using engine::content::expectArrayOfAtMost;
using engine::content::expectObject;
using engine::content::indexed;
using engine::content::join;
using engine::content::member;
using engine::content::numberText;
using engine::content::readBool;
using engine::content::readEnum;
using engine::content::readInt;
using engine::content::readNonNegative;
using engine::content::readNumber;
using engine::content::readPositive;
using engine::content::readString;
using engine::content::refuse;
using engine::content::toInteger;
using engine::content::toNumber;

/// A ground point (x, z).
Vec2 toVec2(const json& j, const std::string& path) {
    return engine::content::toVec2(j, path, kMaxCoordinateM);
}

/// A box's sides.
Vec3 toVec3(const json& j, const std::string& path) {
    return engine::content::toVec3(j, path, kMaxSizeM);
}

void readSeed(const json& obj, const std::string& path, const char* key, unsigned& out) {
    int v = static_cast<int>(out);
    readInt(obj, path, key, v, 0, std::numeric_limits<int>::max());
    out = static_cast<unsigned>(v);
}

std::vector<Vec2> readPoints(const json& j, const std::string& path, size_t minPoints,
                             size_t maxPoints = kMaxPolylinePoints) {
    expectArrayOfAtMost(j, path, maxPoints);
    if (j.size() < minPoints)
        refuse(path, "needs at least " + std::to_string(minPoints) + " points, found " +
                         std::to_string(j.size()));
    std::vector<Vec2> pts;
    for (size_t i = 0; i < j.size(); ++i) pts.push_back(toVec2(j[i], indexed(path, i)));
    return pts;
}

/// Points of a polyline the bus or a figure follows: consecutive points must differ.
std::vector<Vec2> readPolyline(const json& obj, const std::string& path, const char* key,
                               size_t minPoints, bool required,
                               size_t maxPoints = kMaxPolylinePoints,
                               double maxSegmentM = kMaxPolylineM) {
    const json* v = member(obj, path, key, required);
    if (!v) return {};
    const std::string p = join(path, key);
    auto pts = readPoints(*v, p, minPoints, maxPoints);
    double total = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
        const double step = glm::length(pts[i] - pts[i - 1]);
        if (step < 0.01) refuse(indexed(p, i), "repeats the point before it");
        if (step > maxSegmentM)
            refuse(indexed(p, i), "is " + numberText(step) +
                                      " m from the point before it, at most " +
                                      numberText(maxSegmentM) + " m are allowed");
        total += step;
    }
    if (total > kMaxPolylineM)
        refuse(p, "is " + numberText(total) + " m long, at most " + numberText(kMaxPolylineM) +
                      " m are allowed");
    return pts;
}

/// Props that fall or break must not start inside or on top of one another: a heap of them is
/// a contact problem that grows with the square of its size. Checked cell by cell, each prop
/// against those of its own and the neighbouring cells.
void refuseCrowdedDynamicProps(const std::vector<PropLayout>& props) {
    std::unordered_map<int64_t, std::vector<size_t>> cells;
    auto cellOf = [](float v) { return int64_t(std::floor(v / kMinDynamicPropSpacingM)); };
    auto key = [](int64_t x, int64_t z) { return (x << 32) ^ (z & 0xffffffff); };
    for (size_t i = 0; i < props.size(); ++i) {
        const PropLayout& a = props[i];
        if (!a.falls && !a.breaks) continue;
        const int64_t cx = cellOf(a.pose.position.x), cz = cellOf(a.pose.position.y);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dz = -1; dz <= 1; ++dz) {
                auto it = cells.find(key(cx + dx, cz + dz));
                if (it == cells.end()) continue;
                for (size_t j : it->second)
                    if (glm::length(props[j].pose.position - a.pose.position) <
                        kMinDynamicPropSpacingM)
                        refuse(
                            indexed("props", i),
                            "stands " +
                                numberText(glm::length(props[j].pose.position - a.pose.position)) +
                                " m from props[" + std::to_string(j) +
                                "]; props that fall or break stand at least " +
                                numberText(kMinDynamicPropSpacingM) + " m apart");
            }
        cells[key(cx, cz)].push_back(i);
    }
}

GroundBox readBox(const json& j, const std::string& path) {
    expectObject(j, path, {"centre", "size", "headingDeg"});
    GroundBox b;
    b.centre = toVec2(*member(j, path, "centre", true), join(path, "centre"));
    b.size = toVec3(*member(j, path, "size", true), join(path, "size"));
    for (int i = 0; i < 3; ++i)
        if (!(b.size[i] > 0)) refuse(join(path, "size"), "every side must be greater than 0");
    readNumber(j, path, "headingDeg", b.headingDeg);
    return b;
}

GroundBox readBoxMember(const json& obj, const std::string& path, const char* key) {
    return readBox(*member(obj, path, key, true), join(path, key));
}

GroundPose readPose(const json& j, const std::string& path) {
    expectObject(j, path, {"position", "headingDeg"});
    GroundPose p;
    p.position = toVec2(*member(j, path, "position", true), join(path, "position"));
    readNumber(j, path, "headingDeg", p.headingDeg);
    return p;
}

std::vector<PassengerPath> readPassengers(const json& j, const std::string& path, const char* key) {
    const std::string pp = join(path, key);
    const json& ps = *member(j, path, key, true);
    expectArray(ps, pp);
    if (ps.size() != kPassengersPerStop)
        refuse(pp, "expected " + std::to_string(kPassengersPerStop) + " passengers, found " +
                       std::to_string(ps.size()));
    std::vector<PassengerPath> out;
    for (size_t i = 0; i < ps.size(); ++i) {
        const std::string p = indexed(pp, i);
        expectObject(ps[i], p, {"spawn", "walk", "walkSpeedMps"});
        PassengerPath walker;
        walker.spawn = toVec2(*member(ps[i], p, "spawn", true), join(p, "spawn"));
        walker.walk = readPolyline(ps[i], p, "walk", 2, true, kMaxWalkPoints);
        readPositive(ps[i], p, "walkSpeedMps", walker.walkSpeedMps);
        atMost(p, "walkSpeedMps", walker.walkSpeedMps, 20);
        out.push_back(std::move(walker));
    }
    return out;
}

StopCamera readStopCamera(const json& j, const std::string& path) {
    expectObject(j, path, {"position", "heightM"});
    StopCamera c;
    c.position = toVec2(*member(j, path, "position", true), join(path, "position"));
    readPositive(j, path, "heightM", c.heightM);
    atMost(path, "heightM", c.heightM, 200);
    return c;
}

/// An intermediate stop has two groups of waiting passengers; a final stop has the figures
/// that leave the bus and the warehouse they head for.
StopLayout readStop(const json& j, const std::string& path, bool isFinal) {
    if (isFinal)
        expectObject(j, path, {"name", "area", "shelter", "camera", "passengers", "warehouse"});
    else
        expectObject(j, path, {"name", "area", "shelter", "camera", "passengers", "passengers1"});
    StopLayout s;
    readString(j, path, "name", s.name, true);
    if (s.name.empty()) refuse(join(path, "name"), "must not be empty");
    s.area = readBoxMember(j, path, "area");
    s.shelter = readPose(*member(j, path, "shelter", true), join(path, "shelter"));
    s.camera = readStopCamera(*member(j, path, "camera", true), join(path, "camera"));
    s.passengers = readPassengers(j, path, "passengers");
    if (isFinal)
        s.warehouse = readPose(*member(j, path, "warehouse", true), join(path, "warehouse"));
    else
        s.passengers1 = readPassengers(j, path, "passengers1");
    return s;
}

std::vector<StopLayout> readStops(const json& root, const char* key) {
    const json& arr = *member(root, "", key, true);
    expectArrayOfAtMost(arr, key, kMaxStops);
    std::vector<StopLayout> stops;
    const bool isFinal = std::string_view(key) == "finalStops";
    for (size_t i = 0; i < arr.size(); ++i)
        stops.push_back(readStop(arr[i], indexed(key, i), isFinal));
    return stops;
}

int readIndex(const json& j, const std::string& path, size_t count, const char* what) {
    const long long n = toInteger(j, path);
    if (n < 0 || n >= static_cast<long long>(count))
        refuse(path, "index " + std::to_string(n) + " out of range (" + std::to_string(count) +
                         " " + what + ")");
    return static_cast<int>(n);
}

std::vector<BusContent> readBuses(const json& root, const std::vector<StopLayout>& stops,
                                  const std::vector<StopLayout>& finals) {
    const json& arr = *member(root, "", "buses", true);
    expectArray(arr, "buses");
    if (arr.size() != kBusCount)
        refuse("buses", "expected " + std::to_string(kBusCount) + " buses, found " +
                            std::to_string(arr.size()));
    std::vector<BusContent> buses;
    for (size_t b = 0; b < arr.size(); ++b) {
        const std::string p = indexed("buses", b);
        expectObject(arr[b], p, {"stops", "finalStop"});
        BusContent bus;
        const json& order = *member(arr[b], p, "stops", true);
        expectArrayOfAtMost(order, join(p, "stops"), kMaxStops);
        // A stop listed again is the same stop: it is served, and paid, once.
        std::vector<bool> listed(stops.size(), false);
        for (size_t i = 0; i < order.size(); ++i) {
            const int k = readIndex(order[i], indexed(join(p, "stops"), i), stops.size(), "stops");
            if (listed[size_t(k)]) continue;
            listed[size_t(k)] = true;
            bus.stops.push_back(stops[size_t(k)]);
        }
        bus.finalStop = finals[readIndex(*member(arr[b], p, "finalStop", true),
                                         join(p, "finalStop"), finals.size(), "final stops")];
        buses.push_back(std::move(bus));
    }
    return buses;
}

std::vector<CameraZone> readCameraZones(const json& root, const char* key, float distanceM,
                                        float heightM) {
    std::vector<CameraZone> zones;
    const json* arr = member(root, "", key, false);
    if (!arr) return zones;
    expectArrayOfAtMost(*arr, key, kMaxZones);
    for (size_t i = 0; i < arr->size(); ++i) {
        const std::string p = indexed(key, i);
        expectObject((*arr)[i], p, {"area", "cameraDistanceM", "cameraHeightM"});
        CameraZone z;
        z.cameraDistanceM = distanceM;
        z.cameraHeightM = heightM;
        z.area = readBoxMember((*arr)[i], p, "area");
        readPositive((*arr)[i], p, "cameraDistanceM", z.cameraDistanceM);
        readPositive((*arr)[i], p, "cameraHeightM", z.cameraHeightM);
        atMost(p, "cameraDistanceM", z.cameraDistanceM, 1000);
        atMost(p, "cameraHeightM", z.cameraHeightM, 1000);
        zones.push_back(z);
    }
    return zones;
}

void readTerrain(const json& root, TerrainParams& t) {
    const json& j = *member(root, "", "terrain", true);
    const std::string p = "terrain";
    expectObject(j, p,
                 {"seed", "spacingM", "marginM", "hillHeightM", "hillWavelengthM", "octaves",
                  "baseHeightM"});
    readSeed(j, p, "seed", t.seed);
    readPositive(j, p, "spacingM", t.spacingM);
    if (t.spacingM < 0.5f) refuse(join(p, "spacingM"), "must be at least 0.5");
    atMost(p, "spacingM", t.spacingM, 50);
    readNonNegative(j, p, "marginM", t.marginM);
    atMost(p, "marginM", t.marginM, 2000);
    readNonNegative(j, p, "hillHeightM", t.hillHeightM);
    atMost(p, "hillHeightM", t.hillHeightM, 1000);
    readPositive(j, p, "hillWavelengthM", t.hillWavelengthM);
    if (t.hillWavelengthM < 10) refuse(join(p, "hillWavelengthM"), "must be at least 10");
    atMost(p, "hillWavelengthM", t.hillWavelengthM, 20000);
    readInt(j, p, "octaves", t.octaves, 1, 8);
    readNumber(j, p, "baseHeightM", t.baseHeightM);
    if (std::fabs(t.baseHeightM) > 5000)
        refuse(join(p, "baseHeightM"), "must be between -5000 and 5000");
}

void readRoad(const json& root, RoadParams& r) {
    const json& j = *member(root, "", "road", true);
    const std::string p = "road";
    expectObject(j, p, {"widthM", "shoulderM", "bankM", "maxGradePct", "profileSmoothM"});
    readPositive(j, p, "widthM", r.widthM, true);
    atMost(p, "widthM", r.widthM, 100);
    readNonNegative(j, p, "shoulderM", r.shoulderM);
    atMost(p, "shoulderM", r.shoulderM, 50);
    readPositive(j, p, "bankM", r.bankM);
    atMost(p, "bankM", r.bankM, 500);
    readPositive(j, p, "maxGradePct", r.maxGradePct, true);
    if (r.maxGradePct > 60) refuse("road.maxGradePct", "must be at most 60");
    readNonNegative(j, p, "profileSmoothM", r.profileSmoothM);
    atMost(p, "profileSmoothM", r.profileSmoothM, 2000);
}

void readFeatures(const json& root, LevelFeatures& f) {
    const json* jp = member(root, "", "features", false);
    if (!jp) return;
    const json& j = *jp;
    const std::string p = "features";
    expectObject(j, p, {"mud", "river", "railway", "forests"});
    if (const json* mud = member(j, p, "mud", false)) {
        const std::string mp = join(p, "mud");
        expectArrayOfAtMost(*mud, mp, kMaxFeatureItems);
        for (size_t i = 0; i < mud->size(); ++i) {
            const std::string ip = indexed(mp, i);
            expectObject((*mud)[i], ip, {"centre", "radiusM"});
            MudPatch m;
            m.centre = toVec2(*member((*mud)[i], ip, "centre", true), join(ip, "centre"));
            readPositive((*mud)[i], ip, "radiusM", m.radiusM, true);
            atMost(ip, "radiusM", m.radiusM, 500);
            f.mud.push_back(m);
        }
    }
    if (const json* river = member(j, p, "river", false)) {
        const std::string rp = join(p, "river");
        RiverLayout& r = f.river;
        expectObject(*river, rp,
                     {"points", "widthM", "depthM", "waterDepthM", "bankM", "crossing",
                      "fordDepthM", "bridgeWidthM"});
        r.points = readPolyline(*river, rp, "points", 2, true);
        readPositive(*river, rp, "widthM", r.widthM);
        atMost(rp, "widthM", r.widthM, 500);
        readPositive(*river, rp, "depthM", r.depthM);
        atMost(rp, "depthM", r.depthM, 100);
        readPositive(*river, rp, "waterDepthM", r.waterDepthM);
        if (r.waterDepthM > r.depthM) refuse(join(rp, "waterDepthM"), "must not exceed depthM");
        readPositive(*river, rp, "bankM", r.bankM);
        atMost(rp, "bankM", r.bankM, 500);
        readEnum(*river, rp, "crossing", r.crossing,
                 {{"none", RiverCrossing::None},
                  {"ford", RiverCrossing::Ford},
                  {"bridge", RiverCrossing::Bridge}});
        readPositive(*river, rp, "fordDepthM", r.fordDepthM);
        if (r.fordDepthM >= r.waterDepthM)
            refuse(join(rp, "fordDepthM"), "must be less than waterDepthM");
        readPositive(*river, rp, "bridgeWidthM", r.bridgeWidthM);
        atMost(rp, "bridgeWidthM", r.bridgeWidthM, 100);
    }
    if (const json* rail = member(j, p, "railway", false)) {
        const std::string rp = join(p, "railway");
        RailwayLayout& r = f.railway;
        expectObject(*rail, rp, {"points", "bedWidthM", "trainTrigger", "crossing"});
        r.points = readPolyline(*rail, rp, "points", 2, true);
        readPositive(*rail, rp, "bedWidthM", r.bedWidthM);
        atMost(rp, "bedWidthM", r.bedWidthM, 100);
        r.trainTrigger = readBoxMember(*rail, rp, "trainTrigger");
        r.crossing = readPose(*member(*rail, rp, "crossing", true), join(rp, "crossing"));
    }
    if (const json* forests = member(j, p, "forests", false)) {
        const std::string fp = join(p, "forests");
        expectArrayOfAtMost(*forests, fp, kMaxFeatureItems);
        for (size_t i = 0; i < forests->size(); ++i) {
            const std::string ip = indexed(fp, i);
            const json& fj = (*forests)[i];
            expectObject(fj, ip, {"centre", "radiusM", "treesPerHectare", "seed"});
            ForestArea a;
            a.centre = toVec2(*member(fj, ip, "centre", true), join(ip, "centre"));
            readPositive(fj, ip, "radiusM", a.radiusM, true);
            atMost(ip, "radiusM", a.radiusM, 5000);
            readNonNegative(fj, ip, "treesPerHectare", a.treesPerHectare);
            atMost(ip, "treesPerHectare", a.treesPerHectare, 10000);
            const float trees = kPi * a.radiusM * a.radiusM / 10000.0f * a.treesPerHectare;
            if (trees > kMaxTreesPerForest)
                refuse(join(ip, "treesPerHectare"),
                       "makes " + numberText(trees) + " trees, at most " +
                           numberText(kMaxTreesPerForest) + " are allowed in one forest");
            readSeed(fj, ip, "seed", a.seed);
            f.forests.push_back(a);
        }
    }
}

void readScenery(const json& root, std::vector<ScatterRule>& rules) {
    const json* arr = member(root, "", "scenery", false);
    if (!arr) return;
    expectArrayOfAtMost(*arr, "scenery", kMaxSceneryRules);
    for (size_t i = 0; i < arr->size(); ++i) {
        const std::string p = indexed("scenery", i);
        const json& j = (*arr)[i];
        expectObject(j, p,
                     {"type", "placement", "seed", "count", "minOffsetM", "maxOffsetM", "centre",
                      "radiusM", "fromM", "toM", "side", "spacingM", "scaleMin", "scaleMax"});
        ScatterRule r;
        readString(j, p, "type", r.type, true);
        readEnum(j, p, "placement", r.placement,
                 {{"alongRoute", ScatterPlacement::AlongRoute},
                  {"area", ScatterPlacement::Area},
                  {"roadEdge", ScatterPlacement::RoadEdge}});
        readSeed(j, p, "seed", r.seed);
        readInt(j, p, "count", r.count, 0, kMaxSceneryCount);
        readNonNegative(j, p, "minOffsetM", r.minOffsetM);
        readNonNegative(j, p, "maxOffsetM", r.maxOffsetM);
        atMost(p, "maxOffsetM", r.maxOffsetM, 5000);
        if (r.maxOffsetM < r.minOffsetM)
            refuse(join(p, "maxOffsetM"), "must not be less than minOffsetM");
        if (const json* c = member(j, p, "centre", r.placement == ScatterPlacement::Area))
            r.centre = toVec2(*c, join(p, "centre"));
        readPositive(j, p, "radiusM", r.radiusM);
        atMost(p, "radiusM", r.radiusM, 5000);
        readNonNegative(j, p, "fromM", r.fromM);
        readNonNegative(j, p, "toM", r.toM);
        if (r.toM < r.fromM) refuse(join(p, "toM"), "must not be less than fromM");
        readNumber(j, p, "side", r.side);
        if (r.side != 1 && r.side != -1) refuse(join(p, "side"), "must be 1 (right) or -1 (left)");
        readPositive(j, p, "spacingM", r.spacingM);
        if (r.spacingM < 0.5f) refuse(join(p, "spacingM"), "must be at least 0.5");
        readPositive(j, p, "scaleMin", r.scaleMin);
        readPositive(j, p, "scaleMax", r.scaleMax);
        atMost(p, "scaleMax", r.scaleMax, 100);
        if (r.scaleMax < r.scaleMin) refuse(join(p, "scaleMax"), "must not be less than scaleMin");
        rules.push_back(r);
    }
}

LevelLayout readLevel(const json& root) {
    expectObject(root, "",
                 {"level", "name", "timeLimitS", "terrain", "road", "spawn", "route", "stops",
                  "finalStops", "buses", "finish", "failZones", "powerZones", "cameraZones",
                  "checkpoints", "props", "scenery", "features", "weather"});
    LevelLayout L;
    readInt(root, "", "level", L.level, 1, 999, true);
    readString(root, "", "name", L.name);
    readPositive(root, "", "timeLimitS", L.timeLimitS, true);
    if (L.timeLimitS != std::floor(L.timeLimitS)) refuse("timeLimitS", "must be whole seconds");
    atMost("", "timeLimitS", L.timeLimitS, 86400);
    readTerrain(root, L.terrain);
    readRoad(root, L.road);
    L.spawn = readPose(*member(root, "", "spawn", true), "spawn");
    L.route = readPolyline(root, "", "route", 2, true, kMaxPolylinePoints, kMaxRouteSegmentM);
    const auto stops = readStops(root, "stops");
    const auto finals = readStops(root, "finalStops");
    L.buses = readBuses(root, stops, finals);
    L.finish = readBoxMember(root, "", "finish");

    if (const json* arr = member(root, "", "failZones", false)) {
        expectArrayOfAtMost(*arr, "failZones", kMaxZones);
        for (size_t i = 0; i < arr->size(); ++i) {
            const std::string p = indexed("failZones", i);
            expectObject((*arr)[i], p, {"reason", "kind", "area"});
            FailZone z;
            readString((*arr)[i], p, "reason", z.reason);
            readEnum((*arr)[i], p, "kind", z.kind,
                     {{"delayed", FailZoneKind::Delayed},
                      {"immediate", FailZoneKind::Immediate},
                      {"immediateFollow", FailZoneKind::ImmediateFollow},
                      {"offer", FailZoneKind::Offer}});
            z.area = readBoxMember((*arr)[i], p, "area");
            L.failZones.push_back(z);
        }
    }
    L.powerZones = readCameraZones(root, "powerZones", 15, 3);
    L.cameraZones = readCameraZones(root, "cameraZones", 8, 11);
    if (const json* arr = member(root, "", "checkpoints", false)) {
        expectArrayOfAtMost(*arr, "checkpoints", kMaxZones);
        for (size_t i = 0; i < arr->size(); ++i)
            L.checkpoints.push_back(readPose((*arr)[i], indexed("checkpoints", i)));
    }
    if (const json* arr = member(root, "", "props", false)) {
        expectArrayOfAtMost(*arr, "props", kMaxProps);
        for (size_t i = 0; i < arr->size(); ++i) {
            const std::string p = indexed("props", i);
            const json& j = (*arr)[i];
            expectObject(j, p, {"type", "position", "headingDeg", "tag", "falls", "breaks"});
            PropLayout prop;
            readString(j, p, "type", prop.type, true);
            prop.pose.position = toVec2(*member(j, p, "position", true), join(p, "position"));
            readNumber(j, p, "headingDeg", prop.pose.headingDeg);
            readString(j, p, "tag", prop.tag);
            readBool(j, p, "falls", prop.falls);
            readBool(j, p, "breaks", prop.breaks);
            L.props.push_back(prop);
        }
        int bodies = 0;
        for (const PropLayout& prop : L.props) bodies += prop.breaks ? kCratesPerBreakable : 1;
        if (bodies > kMaxPropBodies)
            refuse("props", "make " + std::to_string(bodies) + " physics bodies, at most " +
                                std::to_string(kMaxPropBodies) +
                                " are allowed (a prop that "
                                "breaks makes " +
                                std::to_string(kCratesPerBreakable) + ")");
        refuseCrowdedDynamicProps(L.props);
    }
    readScenery(root, L.scenery);
    readFeatures(root, L.features);
    double scenery = 0;
    for (const ScatterRule& r : L.scenery)
        scenery += r.placement == ScatterPlacement::RoadEdge
                       ? std::min(double(r.toM), double(L.routeLength())) / r.spacingM
                       : r.count;
    for (const ForestArea& f : L.features.forests)
        scenery += kPi * f.radiusM * f.radiusM / 10000.0 * f.treesPerHectare;
    if (scenery > kMaxSceneryTotal)
        refuse("scenery", "places " + numberText(scenery) + " instances, at most " +
                              numberText(kMaxSceneryTotal) + " are allowed in one level");
    if (const json* w = member(root, "", "weather", false)) {
        expectObject(*w, "weather", {"rainGrip", "snowGrip"});
        for (auto [key, out] : {std::pair{"rainGrip", &L.weather.rainGrip},
                                std::pair{"snowGrip", &L.weather.snowGrip}}) {
            readPositive(*w, "weather", key, *out);
            if (*out > 1) refuse(join("weather", key), "must be at most 1");
        }
    }
    return L;
}

/// Segment index and fraction at `d` along the route.
std::pair<size_t, float> locate(const std::vector<Vec2>& route, float d) {
    if (route.size() < 2) return {0, 0};
    float acc = 0;
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        const float len = glm::length(route[i + 1] - route[i]);
        if (d <= acc + len || i + 2 == route.size()) {
            const float t = len > 0 ? std::clamp((d - acc) / len, 0.0f, 1.0f) : 0.0f;
            return {i, t};
        }
        acc += len;
    }
    return {route.size() - 2, 1};
}

}  // namespace

// ---------------------------------------------------------------------------------------------

bool GroundBox::containsXZ(Vec2 p, float marginM) const {
    const Vec2 f = forwardOf(headingDeg);
    const Vec2 r{f.y, -f.x};
    const Vec2 d = p - centre;
    return std::fabs(glm::dot(d, r)) <= size.x * 0.5f + marginM &&
           std::fabs(glm::dot(d, f)) <= size.z * 0.5f + marginM;
}

float LevelLayout::routeLength() const {
    float len = 0;
    for (size_t i = 1; i < route.size(); ++i) len += glm::length(route[i] - route[i - 1]);
    return len;
}

RouteProjection LevelLayout::closestPoint(Vec2 p) const {
    RouteProjection best;
    if (route.empty()) return best;
    if (route.size() == 1) {
        best.point = route[0];
        return best;
    }
    float bestDist2 = std::numeric_limits<float>::max();
    float acc = 0;
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        const Vec2 a = route[i], ab = route[i + 1] - a;
        const float len2 = glm::dot(ab, ab);
        const float len = std::sqrt(len2);
        const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const Vec2 q = a + ab * t;
        const float d2 = glm::dot(p - q, p - q);
        if (d2 < bestDist2) {
            bestDist2 = d2;
            best.point = q;
            best.distanceM = acc + t * len;
            best.tangent = len > 0 ? ab / len : Vec2{0, 1};
            best.segment = static_cast<int>(i);
            const Vec2 right{best.tangent.y, -best.tangent.x};
            best.lateralM = glm::dot(p - q, right);
        }
        acc += len;
    }
    return best;
}

Vec2 LevelLayout::pointAtDistance(float distanceM) const {
    if (route.empty()) return {0, 0};
    if (route.size() == 1) return route[0];
    const auto [i, t] = locate(route, distanceM);
    return route[i] + (route[i + 1] - route[i]) * t;
}

Vec2 LevelLayout::tangentAtDistance(float distanceM) const {
    if (route.size() < 2) return {0, 1};
    const auto [i, t] = locate(route, distanceM);
    (void)t;
    return glm::normalize(route[i + 1] - route[i]);
}

float LevelLayout::curvatureAt(float distanceM, float windowM) const {
    if (route.size() < 3 || windowM <= 0) return 0;
    const float total = routeLength();
    const float a = std::clamp(distanceM - windowM * 0.5f, 0.0f, total);
    const float b = std::clamp(distanceM + windowM * 0.5f, 0.0f, total);
    if (b - a < 1e-3f) return 0;
    const float turn = wrapPi(headingOf(tangentAtDistance(b)) - headingOf(tangentAtDistance(a)));
    return turn / (b - a);
}

float LevelLayout::recommendedSpeedAhead(float distanceM, float lookaheadM, float lateralAccelMps2,
                                         float maxSpeedMps) const {
    float speed = maxSpeedMps;
    constexpr float kStepM = 5;
    const long long steps = (long long)(std::clamp(double(lookaheadM), 0.0, 1e6) / kStepM) + 2;
    float s = distanceM;
    for (long long i = 0; i < steps && s <= distanceM + lookaheadM + 1e-3f; ++i, s += kStepM) {
        const float k = std::fabs(curvatureAt(s));
        if (k > 1e-5f) speed = std::min(speed, std::sqrt(lateralAccelMps2 / k));
    }
    return speed;
}

LoadResult<LevelLayout> parseLevelLayout(const std::string& text, const std::string& file) {
    auto result = engine::parseContent<LevelLayout>(text, file, readLevel);
    if (result) result.value->file = file;
    return result;
}

LoadResult<LevelLayout> loadLevelLayout(const std::string& path) {
    return engine::loadContent(path, parseLevelLayout);
}

LoadResult<std::vector<LevelLayout>> loadAllLevels(const std::string& dir) {
    return engine::loadNumberedContent<LevelLayout>(dir, "level%02d.json", 0, "level",
                                                    loadLevelLayout,
                                                    [](const LevelLayout& l) { return l.level; });
}

}  // namespace game
