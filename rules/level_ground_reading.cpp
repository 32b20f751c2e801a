/*
 * Reads the terrain, road, features and scenery parts of a level's JSON into their parameter
 * structs. Each reader checks an object's keys, then reads field by field with a range for most of
 * them, and carries the JSON path along so that a refusal can name the exact member. Limits that
 * tie two fields together are tested after both have been read. Terrain and road must be present,
 * while features and scenery may be left out. List entries are appended to what the caller passed
 * in, and only once their own checks are done.
 */
#include <cmath>

#include "rules/level_reading.h"

namespace game::level_reading {

void readTerrain(const json& root, TerrainParams& t) {
    // The result is dereferenced unchecked, here and at the other members asked for with true, so
    // member must not return null for those.
    const json& j = *member(root, "", "terrain", true);
    const std::string p = "terrain";
    // The list holds the same keys that the reads below use; a new field has to be added in both
    // places.
    expectObject(
        j, p,
        {"seed", "spacingM", "marginM", "hillHeightM", "hillWavelengthM", "octaves", "baseHeightM",
         "sideRiseM", "sideDropM", "sideRunM", "dropBankM", "downhillSides"});
    readSeed(j, p, "seed", t.seed);
    readInRange(j, p, "spacingM", t.spacingM, {.sign = kPositive, .least = 0.5f, .most = 50});
    readInRange(j, p, "marginM", t.marginM, {.sign = kNonNegative, .most = 2000});
    readInRange(j, p, "hillHeightM", t.hillHeightM, {.sign = kNonNegative, .most = 1000});
    readInRange(j, p, "hillWavelengthM", t.hillWavelengthM,
                {.sign = kPositive, .least = 10, .most = 20000});
    readInt(j, p, "octaves", t.octaves, 1, 8);
    readNumber(j, p, "baseHeightM", t.baseHeightM);
    // The base height may lie below zero, so the limit is on its magnitude; exactly -5000 or 5000
    // still passes.
    if (std::fabs(t.baseHeightM) > 5000)
        refuse(join(p, "baseHeightM"), "must be between -5000 and 5000");
    readInRange(j, p, "sideRiseM", t.sideRiseM, {.sign = kNonNegative, .most = 1000});
    readInRange(j, p, "sideDropM", t.sideDropM, {.sign = kNonNegative, .most = 1000});
    readInRange(j, p, "sideRunM", t.sideRunM, {.sign = kPositive, .least = 20, .most = 2000});
    readInRange(j, p, "dropBankM", t.dropBankM, {.sign = kPositive, .most = 500});
    if (const json* sides = member(j, p, "downhillSides", false)) {
        const std::string sp = join(p, "downhillSides");
        // The length is checked before the loop, so an oversized list is turned down before its
        // entries are read.
        expectArrayOfAtMost(*sides, sp, kMaxZones);
        for (size_t i = 0; i < sides->size(); ++i) {
            const std::string ip = indexed(sp, i);
            expectObject((*sides)[i], ip, {"fromM", "side"});
            TerrainParams::DownhillSide d;
            readInRange((*sides)[i], ip, "fromM", d.fromM,
                        {.least = 0, .most = kMaxPolylineM, .required = true});
            // Accepts -1, 0 and 1, unlike a scenery rule's side, where 0 is refused.
            readInt((*sides)[i], ip, "side", d.side, -1, 1, true);
            // Keeps the list in strictly rising order of fromM: after an entry at 100, another at
            // 100 is refused and 101 is accepted. The first entry of an empty list has nothing to
            // be compared with.
            if (!t.downhillSides.empty() && d.fromM <= t.downhillSides.back().fromM)
                refuse(join(ip, "fromM"), "must be greater than the one before");
            t.downhillSides.push_back(d);
        }
    }
}

// Width and maximum grade are the two values a level has to state itself; the other three are not
// marked as required.
void readRoad(const json& root, RoadParams& r) {
    const json& j = *member(root, "", "road", true);
    const std::string p = "road";
    expectObject(j, p, {"widthM", "shoulderM", "bankM", "maxGradePct", "profileSmoothM"});
    readInRange(j, p, "widthM", r.widthM, {.sign = kPositive, .most = 100, .required = true});
    readInRange(j, p, "shoulderM", r.shoulderM, {.sign = kNonNegative, .most = 50});
    readInRange(j, p, "bankM", r.bankM, {.sign = kPositive, .most = 500});
    readInRange(j, p, "maxGradePct", r.maxGradePct,
                {.sign = kPositive, .most = 60, .required = true});
    readInRange(j, p, "profileSmoothM", r.profileSmoothM, {.sign = kNonNegative, .most = 2000});
}

void readFeatures(const json& root, LevelFeatures& f) {
    const json* jp = member(root, "", "features", false);
    // Without the member, f is left exactly as the caller passed it. The four kinds of feature
    // below are optional in the same way, each on its own.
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
            readInRange((*mud)[i], ip, "radiusM", m.radiusM,
                        {.sign = kPositive, .most = 500, .required = true});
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
        readInRange(*river, rp, "widthM", r.widthM, {.sign = kPositive, .most = 500});
        readInRange(*river, rp, "depthM", r.depthM, {.sign = kPositive, .most = 100});
        readPositive(*river, rp, "waterDepthM", r.waterDepthM);
        // Needs depthM to have been read already. Water level with the full depth is allowed:
        // depth 2 with water 2 passes, water 2.1 does not.
        if (r.waterDepthM > r.depthM) refuse(join(rp, "waterDepthM"), "must not exceed depthM");
        readInRange(*river, rp, "bankM", r.bankM, {.sign = kPositive, .most = 500});
        readEnum(*river, rp, "crossing", r.crossing,
                 {{"none", RiverCrossing::None},
                  {"ford", RiverCrossing::Ford},
                  {"bridge", RiverCrossing::Bridge}});
        readPositive(*river, rp, "fordDepthM", r.fordDepthM);
        // With the check above this keeps fordDepthM < waterDepthM <= depthM, for example 0.5, 2
        // and 3. Equality is refused here, and the test runs whichever crossing was chosen, so a
        // bridge or no crossing does not excuse a bad ford depth.
        if (r.fordDepthM >= r.waterDepthM)
            refuse(join(rp, "fordDepthM"), "must be less than waterDepthM");
        readInRange(*river, rp, "bridgeWidthM", r.bridgeWidthM, {.sign = kPositive, .most = 100});
    }
    if (const json* rail = member(j, p, "railway", false)) {
        const std::string rp = join(p, "railway");
        RailwayLayout& r = f.railway;
        expectObject(*rail, rp, {"points", "bedWidthM", "trainTrigger", "crossing"});
        r.points = readPolyline(*rail, rp, "points", 2, true);
        readInRange(*rail, rp, "bedWidthM", r.bedWidthM, {.sign = kPositive, .most = 100});
        r.trainTrigger = readBoxMember(*rail, rp, "trainTrigger");
        // A railway has to give its crossing, as a pose; the river's key of the same name is a
        // choice from three words.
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
            readInRange(fj, ip, "radiusM", a.radiusM,
                        {.sign = kPositive, .most = 5000, .required = true});
            readInRange(fj, ip, "treesPerHectare", a.treesPerHectare,
                        {.sign = kNonNegative, .most = 10000});
            // Area in square metres over 10000 gives hectares, times the density: a radius of 100
            // m is about 3.14 ha, so 400 trees per hectare make about 1257. The product needs its
            // own limit because the two ranges above would together let through some 78 million
            // trees.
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
        // Has to come before centre is read, since the placement decides whether centre is
        // required.
        readEnum(j, p, "placement", r.placement,
                 {{"alongRoute", ScatterPlacement::AlongRoute},
                  {"area", ScatterPlacement::Area},
                  {"roadEdge", ScatterPlacement::RoadEdge}});
        readSeed(j, p, "seed", r.seed);
        readInt(j, p, "count", r.count, 0, kMaxSceneryCount);
        readNonNegative(j, p, "minOffsetM", r.minOffsetM);
        readInRange(j, p, "maxOffsetM", r.maxOffsetM, {.sign = kNonNegative, .most = 5000});
        // Equal offsets pass, which leaves a single distance instead of a band; toM and scaleMax
        // below may equal their lower partners too.
        if (r.maxOffsetM < r.minOffsetM)
            refuse(join(p, "maxOffsetM"), "must not be less than minOffsetM");
        // Only area placement insists on a centre, but one given with another placement is still
        // read and has to be valid.
        if (const json* c = member(j, p, "centre", r.placement == ScatterPlacement::Area))
            r.centre = toVec2(*c, join(p, "centre"));
        readInRange(j, p, "radiusM", r.radiusM, {.sign = kPositive, .most = 5000});
        readNonNegative(j, p, "fromM", r.fromM);
        readNonNegative(j, p, "toM", r.toM);
        if (r.toM < r.fromM) refuse(join(p, "toM"), "must not be less than fromM");
        readNumber(j, p, "side", r.side);
        // The side is read as a plain number, so fractions and 0 get as far as this exact
        // comparison and are refused here.
        if (r.side != 1 && r.side != -1) refuse(join(p, "side"), "must be 1 (right) or -1 (left)");
        readInRange(j, p, "spacingM", r.spacingM, {.sign = kPositive, .least = 0.5f});
        readPositive(j, p, "scaleMin", r.scaleMin);
        readInRange(j, p, "scaleMax", r.scaleMax, {.sign = kPositive, .most = 100});
        if (r.scaleMax < r.scaleMin) refuse(join(p, "scaleMax"), "must not be less than scaleMin");
        // Added last, so a rule that fails a check above does not reach the list.
        rules.push_back(r);
    }
}

}  // namespace game::level_reading
