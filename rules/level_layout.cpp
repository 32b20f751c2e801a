/*
 * Turns the JSON of a level into a LevelLayout, or a refusal that names the offending field.
 * loadAllLevels loads its files through loadLevelLayout, which parses with parseLevelLayout, which
 * in turn hands readLevel to the engine's content parser. readLevel fills one layout from top to
 * bottom, reading zones and props itself and leaving the larger parts to shared helpers. Order
 * matters in places: the stop lists come before the buses built from them, and the route before
 * the scenery total that measures it. Checks that span several entries, such as prop spacing, run
 * once those entries are in.
 */
#include "rules/level_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "engine/core/content_reader.h"
#include "rules/level_reading.h"

namespace game {
namespace level_reading {
namespace {

/// Props that fall or break must not start inside or on top of one another: a heap of them is
/// a contact problem that grows with the square of its size. Checked cell by cell, each prop
/// against those of its own and the neighbouring cells.
void refuseCrowdedDynamicProps(const std::vector<PropLayout>& props) {
    // Cells are as wide as the minimum spacing, so two props closer than that differ by at most
    // one cell on each axis and the 3 by 3 search below finds the pair. With 2 m cells, x = 3.9
    // falls in cell 1 and x = 4.1 in cell 2.
    std::unordered_map<int64_t, std::vector<size_t>> cells;
    // Floor keeps the cells equally wide across zero: -0.5 goes to cell -1 and 0.5 to cell 0,
    // where a plain cast would put both in cell 0.
    auto cellOf = [](float v) { return int64_t(std::floor(v / kMinDynamicPropSpacingM)); };
    // The x cell fills the upper 32 bits and the z cell the lower. Without the mask, the sign bits
    // of a negative z would flip the x half.
    auto key = [](int64_t x, int64_t z) { return (x << 32) ^ (z & 0xffffffff); };
    for (size_t i = 0; i < props.size(); ++i) {
        const PropLayout& a = props[i];
        // Fixed props are neither checked nor stored, so a prop that falls may stand right beside
        // one.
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
        // Stored only after its own search, so a prop never meets itself and each pair is compared
        // once; a refusal names the later prop and points back at the earlier one.
        cells[key(cx, cz)].push_back(i);
    }
}

// Serves both power and camera zones, which share a shape and differ in defaults: distanceM and
// heightM stand in for whichever value a zone leaves out. An absent list yields no zones and is no
// error.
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

/// The whole file: its top-level fields, zones and props, and the parts read elsewhere.
LevelLayout readLevel(const json& root) {
    expectObject(root, "",
                 {"level", "name", "timeLimitS", "terrain", "road", "spawn", "route", "stops",
                  "finalStops", "buses", "finish", "failZones", "powerZones", "cameraZones",
                  "checkpoints", "props", "scenery", "features", "weather"});
    LevelLayout L;
    readInt(root, "", "level", L.level, 1, 999, true);
    readString(root, "", "name", L.name);
    readPositive(root, "", "timeLimitS", L.timeLimitS, true);
    // The clock is held as a float, so fractions need their own check: 180.5 differs from its
    // floor of 180 and is refused.
    if (L.timeLimitS != std::floor(L.timeLimitS)) refuse("timeLimitS", "must be whole seconds");
    atMost("", "timeLimitS", L.timeLimitS, 86400);
    readTerrain(root, L.terrain);
    readRoad(root, L.road);
    // Dereferencing at once relies on a missing required member being refused, not returned as
    // null.
    L.spawn = readPose(*member(root, "", "spawn", true), "spawn");
    // Two points are the least that give the route a direction. The 200 m segment limit replaces
    // the helper's much looser default.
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
        // The limit is on bodies, not props, because a breakable counts as six: 300 breakables and
        // 200 others make exactly 2000 and pass, while 334 breakables alone make 2004 and are
        // refused.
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
    // Rules and forests share one ceiling, so many entries that each pass their own limits can
    // still be refused together. A fence row is cut at the route's end: with toM 100 and 4 m
    // spacing it counts 25, but only 15 on a 60 m route.
    double scenery = 0;
    for (const ScatterRule& r : L.scenery)
        scenery += r.placement == ScatterPlacement::RoadEdge
                       ? std::min(double(r.toM), double(L.routeLength())) / r.spacingM
                       : r.count;
    // Square metres divided by 10000 give hectares: a radius of 80 m is about 2.01 ha, which at
    // 150 trees per hectare adds about 302.
    for (const ForestArea& f : L.features.forests)
        scenery += kPi * f.radiusM * f.radiusM / 10000.0 * f.treesPerHectare;
    if (scenery > kMaxSceneryTotal)
        refuse("scenery", "places " + numberText(scenery) + " instances, at most " +
                              numberText(kMaxSceneryTotal) + " are allowed in one level");
    // Without this block the layout keeps the WeatherParams defaults. Each pair ties a key to the
    // field it fills, so both grips get the same range: 0 is refused, 1 is allowed.
    if (const json* w = member(root, "", "weather", false)) {
        expectObject(*w, "weather", {"rainGrip", "snowGrip"});
        for (auto [key, out] : {std::pair{"rainGrip", &L.weather.rainGrip},
                                std::pair{"snowGrip", &L.weather.snowGrip}}) {
            readInRange(*w, "weather", key, *out, {.sign = kPositive, .most = 1});
        }
    }
    return L;
}

}  // namespace
}  // namespace level_reading

LoadResult<LevelLayout> parseLevelLayout(const std::string& text, const std::string& file) {
    auto result = engine::parseContent<LevelLayout>(text, file, level_reading::readLevel);
    // Only a successful result has a layout to stamp with its source.
    if (result) result.value->file = file;
    return result;
}

// Passing parseLevelLayout as the parser puts levels from disk through the same checks as levels
// given as text.
LoadResult<LevelLayout> loadLevelLayout(const std::string& path) {
    return engine::loadContent(path, parseLevelLayout);
}

// The pattern pads to two digits, giving level07.json and level12.json; the lambda hands the
// loader the number stored inside each file to compare with its position.
LoadResult<std::vector<LevelLayout>> loadAllLevels(const std::string& dir) {
    return engine::loadNumberedContent<LevelLayout>(dir, "level%02d.json", 0, "level",
                                                    loadLevelLayout,
                                                    [](const LevelLayout& l) { return l.level; });
}

}  // namespace game
