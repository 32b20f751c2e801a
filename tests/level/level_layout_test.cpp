// Level files: the shipped career loads, broken files are refused with the field named, the
// career grows harder, and the route helpers the autopilot steers by.

#include "rules/level_layout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/content_edits.h"

namespace game {
namespace {

using engine::Vec2;
using nlohmann::json;

const std::string kLevelsDir = std::string(SWITCHBACK_SOURCE_DIR) + "/assets/levels";

// The lambda runs on the first call only, so the files are read once and the tests that call this
// share one list. If loading fails, the test that called first is marked failed and an empty list
// is kept. Later callers then loop over nothing, which is why a test that depends on the levels
// being there checks the size itself.
const std::vector<LevelLayout>& shippedLevels() {
    static const std::vector<LevelLayout> levels = [] {
        auto all = loadAllLevels(kLevelsDir);
        // ADD_FAILURE records the error and carries on; an ASSERT macro would not compile in a
        // lambda that returns a value.
        if (!all) ADD_FAILURE() << all.error.message();
        return all ? *all.value : std::vector<LevelLayout>{};
    }();
    return levels;
}

TEST(ShippedLevels, AllTenLoadWithFiveBusesAndTwoGroupsOfThreePerStop) {
    // Loaded directly rather than through shippedLevels(), so that a load error stops this test
    // with its own message.
    auto all = loadAllLevels(kLevelsDir);
    ASSERT_TRUE(all.ok()) << all.error.message();
    ASSERT_EQ(all.value->size(), 10u);
    for (size_t i = 0; i < all.value->size(); ++i) {
        const LevelLayout& L = (*all.value)[i];
        SCOPED_TRACE(L.file);
        // The list must come back in level order with no gap, counted from 1: index 0 holds level
        // 1 and index 9 holds level 10.
        EXPECT_EQ(L.level, static_cast<int>(i) + 1);
        ASSERT_EQ(L.buses.size(), static_cast<size_t>(kBusCount));
        for (const BusContent& bus : L.buses) {
            EXPECT_FALSE(bus.stops.empty());
            for (const StopLayout& s : bus.stops) {
                EXPECT_EQ(s.passengers.size(), 3u);
                EXPECT_EQ(s.passengers1.size(), 3u);
            }
            // A final stop is checked for one group only, because its passengers get off there.
            // The reader refuses a "passengers1" field on it, as a case further down shows.
            EXPECT_EQ(bus.finalStop.passengers.size(), 3u);
        }
    }
}

// The smallest level the reader accepts; each case below breaks one thing in it.
json minimalLevel() {
    // Three passengers with two walk points each sit exactly on the reader's limits: removing one
    // passenger, or leaving one point in a walk, is enough to have the file refused.
    const json group = json::array({{{"spawn", {8, 49}}, {"walk", {{5, 50}, {2, 53}}}},
                                    {{"spawn", {8, 50}}, {"walk", {{5, 51}, {2, 53}}}},
                                    {{"spawn", {8, 51}}, {"walk", {{5, 52}, {2, 53}}}}});
    json stop = {{"name", "Stop"},
                 {"area", {{"centre", {0, 50}}, {"size", {3.6, 4, 14}}, {"headingDeg", 0}}},
                 {"shelter", {{"position", {8, 50}}, {"headingDeg", 270}}},
                 {"camera", {{"position", {9, 40}}, {"heightM", 4.5}}},
                 {"passengers", group}};
    // The copy has to be taken before "passengers1" is added to the ordinary stop. Taken
    // afterwards, the final stop would carry the second group too and the reader would refuse the
    // whole level as having an unknown field.
    json finalStop = stop;
    finalStop["warehouse"] = {{"position", {20, 50}}, {"headingDeg", 270}};
    stop["passengers1"] = group;
    json buses = json::array();
    // The buses refer to stops by index into the shared lists. Each list holds one entry, so 0 is
    // the only valid index, and the cases below can use 1 and -1 as out of range.
    for (int i = 0; i < kBusCount; ++i) buses.push_back({{"stops", {0}}, {"finalStop", 0}});
    // In these braces a list of pairs that each start with a string becomes a JSON object, and
    // other lists become arrays, so {stop} is an array of one stop. The route is a single 100 m
    // leg, so changing point 1 alone can produce a repeated point, a step that is too long or a
    // coordinate out of range.
    return {
        {"level", 1},
        {"timeLimitS", 120},
        {"terrain", {{"seed", 3}}},
        {"road", {{"widthM", 8}, {"maxGradePct", 6}}},
        {"spawn", {{"position", {0, 2}}, {"headingDeg", 0}}},
        {"route", {{0, 0}, {0, 100}}},
        {"stops", {stop}},
        {"finalStops", {finalStop}},
        {"buses", buses},
        {"finish", {{"centre", {0, 95}}, {"size", {10, 5, 10}}}},
        {"failZones", json::array({{{"reason", "river"},
                                    {"kind", "delayed"},
                                    {"area", {{"centre", {30, 50}}, {"size", {10, 4, 40}}}}}})}};
}

// One row of the table: a single edit to a fresh minimal level and the refusal it must cause. The
// "raw:" form exists for text that a json value cannot carry through dump(), such as NaN, 1e999 or
// the same key twice. Faults found while the text is still being parsed belong to no field, so
// those rows leave the field empty and look for the reason alone.
struct BrokenCase {
    const char* what;
    const char* pointer;  ///< JSON pointer of the value to change
    json value;           ///< new value; a string starting with "raw:" is pasted as raw text
    bool erase;           ///< remove the value instead (the value is then null)
    const char* field;    ///< expected in the message (empty: a whole-file fault)
    const char* reason;   ///< expected in the message
};

// Named after this process: other test programs on the machine share the temp folder.
std::string writeTemp(const std::string& name, const std::string& text) {
    const auto path =
        std::filesystem::path(testing::TempDir()) / (std::to_string(::getpid()) + "_" + name);
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before the path is handed back, so the caller can read it at once.
    std::ofstream(path) << text;
    return path.string();
}

// n copies of `item`.
json copies(const json& item, size_t n) {
    // Starting from an explicit array matters for n = 0: a default json is null, not an empty
    // list.
    json arr = json::array();
    for (size_t i = 0; i < n; ++i) arr.push_back(item);
    return arr;
}

TEST(LevelFile, BrokenFilesAreRefusedNamingTheFieldInOneLine) {
    const json stop = minimalLevel()["stops"][0];
    const json prop = {{"type", "crate"}, {"position", {3, 5}}};
    // The brackets balance, so the text is well formed and only the limit on depth can refuse it.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // Dynamic crates all on one spot, and ones spread apart but too many bodies in all.
    const json heaped = copies({{"type", "crate"}, {"position", {3, 5}}, {"falls", true}}, 300);
    // 400 props pass the limit on count, and 3 m between neighbours passes the 2 m spacing rule.
    // What remains is the number of bodies: 400 stacks of 6 crates make 2400, over the 2000
    // allowed.
    json spread = json::array();
    for (int i = 0; i < 400; ++i)
        spread.push_back(
            {{"type", "crateStack"}, {"position", {-15000 + 3 * i, 5}}, {"breaks", true}});
    // 300 points about 191 m apart: every step allowed, 57 km in all.
    json longRoute = json::array();
    // The zigzag gains length without leaving the map: x flips between -95 and 95 while z only
    // runs from -3000 to 2980, inside the ±20000 limit. A step is sqrt(190² + 20²), about 191 m
    // and under the 200 m limit, and 299 of them make about 57100 m, over 50000.
    for (int i = 0; i < 300; ++i) longRoute.push_back({i % 2 ? 95 : -95, -3000 + 20 * i});
    // Counted limits are tried at one past the edge, such as 65 stops against 64 and 2001 props
    // against 2000. The dense forest is about a product: a radius of 400 m covers about 50
    // hectares, so 900 trees on each would mean about 45000 trees. A new row should break one rule
    // only, or the message may name a different fault from the one expected.
    const BrokenCase cases[] = {
        {"missing field", "/timeLimitS", nullptr, true, "timeLimitS", "missing"},
        {"number too large for the game", "/stops/0/area/size/0", "raw:1e300", false,
         "stops[0].area.size[0]", "must be between"},
        // Values that once passed and then hung, crashed or ran out of memory building the
        // level: each is refused by a limit.
        {"route point far away", "/route/1", json::array({1e7, 40}), false, "route[1][0]",
         "must be between -20000 and 20000"},
        {"hill height 1e30", "/terrain/hillHeightM", 1e30, false, "terrain.hillHeightM",
         "must be between"},
        {"hills higher than any mountain", "/terrain/hillHeightM", 5000, false,
         "terrain.hillHeightM", "at most 1000"},
        {"a drop deeper than any valley", "/terrain/sideDropM", 1500, false, "terrain.sideDropM",
         "at most 1000"},
        {"relief that rises within the road", "/terrain/sideRunM", 5, false, "terrain.sideRunM",
         "at least 20"},
        {"a downhill side that is neither", "/terrain/downhillSides",
         json::array({{{"fromM", 0}, {"side", 2}}}), false, "terrain.downhillSides[0].side",
         "must be between -1 and 1"},
        {"downhill sides out of order", "/terrain/downhillSides",
         json::array({{{"fromM", 300}, {"side", 1}}, {{"fromM", 100}, {"side", -1}}}), false,
         "terrain.downhillSides[1].fromM", "greater than the one before"},
        {"a downhill side without its start", "/terrain/downhillSides",
         json::array({{{"side", 1}}}), false, "terrain.downhillSides[0].fromM", "missing"},
        {"too many stops", "/stops", copies(stop, 65), false, "stops", "at most 64"},
        {"a prop for every metre", "/props", copies(prop, 2001), false, "props", "at most 2000"},
        // The physics cost of these grows with the square of how many touch: each once
        // crashed the solver or took minutes per second of play.
        {"300 falling crates on one spot", "/props", heaped, false, "props[1]",
         "stands 0 m from props[0]; props that fall or break stand at least 2 m apart"},
        {"400 breakable stacks of 6 crates", "/props", spread, false, "props",
         "make 2400 physics bodies, at most 2000"},
        {"a route longer than the driver can measure", "/route", longRoute, false, "route",
         "m long, at most 50000 m"},
        {"route points a kilometre apart", "/route/1", json::array({0, 1000}), false, "route[1]",
         "is 1000 m from the point before it, at most 200 m"},
        {"a field given twice", "/road", "raw:{\"widthM\": 8, \"widthM\": 9}", false, "",
         "gives \"widthM\" twice in one object"},
        {"a whole number beyond the range", "/level", "raw:1e300", false, "level",
         "must be between 1 and 999"},
        {"scenery spaced 1e-30 apart", "/scenery",
         json::array({{{"type", "fence"}, {"placement", "roadEdge"}, {"spacingM", 1e-30}}}), false,
         "scenery[0].spacingM", "at least 0.5"},
        {"tree density 1e30",
         "/features",
         {{"forests",
           json::array({{{"centre", {0, 0}}, {"radiusM", 80}, {"treesPerHectare", 1e30}}})}},
         false,
         "features.forests[0].treesPerHectare",
         "must be between"},
        {"a forest too dense to plant",
         "/features",
         {{"forests",
           json::array({{{"centre", {0, 0}}, {"radiusM", 400}, {"treesPerHectare", 900}}})}},
         false,
         "features.forests[0].treesPerHectare",
         "trees"},
        {"nested deeper than any level", "/name", "raw:" + deep, false, "",
         "nested more than 64 levels"},
        {"number beyond any range", "/stops/0/area/size/0", "raw:1e999", false, "", "near line"},
        {"NaN literal", "/road/widthM", "raw:NaN", false, "", "not valid JSON near line"},
        {"negative size", "/stops/0/area/size/1", -2.0, false, "stops[0].area.size",
         "greater than 0"},
        {"four buses", "/buses/4", nullptr, true, "buses", "expected 5 buses, found 4"},
        {"stop with two passengers", "/stops/0/passengers/2", nullptr, true, "stops[0].passengers",
         "expected 3 passengers, found 2"},
        {"second group of two", "/stops/0/passengers1/0", nullptr, true, "stops[0].passengers1",
         "expected 3 passengers, found 2"},
        {"stop without its camera", "/stops/0/camera", nullptr, true, "stops[0].camera", "missing"},
        {"final stop without its warehouse", "/finalStops/0/warehouse", nullptr, true,
         "finalStops[0].warehouse", "missing"},
        {"final stop with waiting passengers", "/finalStops/0/passengers1", json::array(), false,
         "finalStops[0].passengers1", "unknown field"},
        {"route with one point", "/route", json::array({json::array({0, 0})}), false, "route",
         "at least 2 points, found 1"},
        {"walk path with one point", "/finalStops/0/passengers/1/walk",
         json::array({json::array({1, 1})}), false, "finalStops[0].passengers[1].walk",
         "at least 2 points"},
        {"string for a number", "/road/widthM", "wide", false, "road.widthM",
         "expected a number, found a string"},
        {"object for an array", "/route", json::object(), false, "route", "expected an array"},
        {"fraction for a whole number", "/level", 1.5, false, "level", "whole number"},
        {"zero time", "/timeLimitS", 0, false, "timeLimitS", "greater than 0"},
        {"time in fractions of a second", "/timeLimitS", 90.5, false, "timeLimitS",
         "whole seconds"},
        {"stop index out of range", "/buses/2/stops/0", 1, false, "buses[2].stops[0]",
         "out of range"},
        {"final stop index out of range", "/buses/4/finalStop", -1, false, "buses[4].finalStop",
         "out of range"},
        {"repeated route point", "/route/1", json::array({0, 0}), false, "route[1]", "repeats"},
        {"misspelt field", "/road/widhtM", 8, false, "road.widhtM", "unknown field"},
        {"unknown zone kind", "/failZones/0/kind", "soon", false, "failZones[0].kind",
         "not one of"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string raw;
        json value = c.erase ? json(nullptr) : c.value;
        // is_string() has to come first, because get<std::string>() throws on any other type.
        // Searching backwards from position 0 can only match at the very start, so this is a test
        // for the prefix.
        if (c.value.is_string() && c.value.get<std::string>().rfind("raw:", 0) == 0) {
            raw = c.value.get<std::string>().substr(4);
            // A placeholder string travels through the edit and dump() in place of the raw text,
            // and is swapped out once the document has become text.
            value = "@RAW@";
        }
        // Each case edits a new minimal level, so no change leaks into the next one. The indent of
        // 1 spreads the document over many lines, which gives the "near line" messages a line to
        // report.
        std::string text = testing_support::edited(minimalLevel(), c.pointer, value).dump(1);
        // 7 is the five characters of @RAW@ plus its two quotes. The quotes must go as well, or
        // the raw text would remain a string: "level": "@RAW@" becomes "level": 1e300.
        if (!raw.empty()) text.replace(text.find("\"@RAW@\""), 7, raw);
        // The cases share one file name, and opening it for writing empties it, so each case
        // replaces the text of the one before.
        const std::string path = writeTemp("broken.json", text);

        testing_support::expectRefusal(loadLevelLayout(path).error, path, c.field, c.reason);
    }
}

// Props that stand still may sit close together, only those that fall or break are spaced; a
// whole number may be written with an exponent; a bus listing a stop twice serves it once.
TEST(LevelFile, CloseStillPropsExponentsAndRepeatedStopsAreRead) {
    json doc = minimalLevel();
    // The signs stand 0.5 m apart, which would be refused if they fell. The crate does fall, and
    // stands 2.5 m from the nearer sign, beyond the 2 m minimum.
    doc["props"] = json::array({{{"type", "sign"}, {"position", {3, 5}}, {"falls", false}},
                                {{"type", "sign"}, {"position", {3, 5.5}}, {"falls", false}},
                                {{"type", "crate"}, {"position", {3, 8}}, {"falls", true}}});
    // A double is dumped as 1.0, so the reader meets a floating-point number and must accept it
    // because it has no fraction. The table above holds the opposite case, 1.5, which is refused.
    doc["level"] = 1.0;
    doc["buses"][2]["stops"] = json::array({0, 0, 0});
    const auto result = parseLevelLayout(doc.dump(), "close.json");
    ASSERT_TRUE(result.ok()) << result.error.message();
    EXPECT_EQ(result.value->props.size(), 3u);
    EXPECT_EQ(result.value->level, 1);
    EXPECT_EQ(result.value->buses[2].stops.size(), 1u) << "paid once";
}

TEST(LevelFile, MinimalLevelLoadsAndSharedStopsAreCopiedPerBus) {
    const auto result = parseLevelLayout(minimalLevel().dump(), "minimal.json");
    ASSERT_TRUE(result.ok()) << result.error.message();
    const LevelLayout& L = *result.value;
    ASSERT_EQ(L.buses.size(), 5u);
    // Bus 3 listed only the index 0; the loaded level holds the stop itself, with its name and
    // passengers, under that bus.
    EXPECT_EQ(L.buses[3].stops.at(0).name, "Stop");
    EXPECT_EQ(L.buses[3].stops[0].passengers[2].walk.back(), Vec2(2, 53));
    // Defaults fill what the file leaves out.
    EXPECT_FLOAT_EQ(L.road.shoulderM, RoadParams{}.shoulderM);
    EXPECT_EQ(L.failZones.at(0).kind, FailZoneKind::Delayed);
}

TEST(LevelFolder, RefusesNumberingGapsAndEmptyFolders) {
    const auto dir = std::filesystem::path(testing::TempDir()) /
                     ("levels_numbering_" + std::to_string(::getpid()));
    // Process ids are reused, so a folder from an earlier run may still be there, and its files
    // would spoil the empty-folder check. Removing a folder that does not exist is no error.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // An empty folder must be an error, not a successful load of no levels.
    EXPECT_FALSE(loadAllLevels(dir.string()).ok());

    json one = minimalLevel(), other = minimalLevel();
    // Level 3 is valid in a file by itself; it is wrong only because it follows level 1. The error
    // therefore has to name the second file and its "level" field.
    other["level"] = 3;
    std::ofstream(dir / "level01.json") << one.dump();
    std::ofstream(dir / "level02.json") << other.dump();
    const auto result = loadAllLevels(dir.string());
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.file.find("level02.json"), std::string::npos);
    EXPECT_EQ(result.error.field, "level");
}

TEST(Career, LevelsGrowLongerNarrowerSteeperAndBusier) {
    const auto& levels = shippedLevels();
    // This must stop the test when it fails: front() and back() on an empty list are undefined.
    ASSERT_EQ(levels.size(), 10u);
    const LevelLayout &first = levels.front(), &last = levels.back();
    EXPECT_GE(first.routeLength(), 400);
    EXPECT_LE(first.routeLength(), 600);
    EXPECT_LE(first.road.maxGradePct, 6) << "the first level is gentle";
    EXPECT_GE(last.routeLength(), 2500);
    EXPECT_LE(last.routeLength(), 3500);
    EXPECT_GE(last.road.maxGradePct, 18);
    EXPECT_GT(last.buses[0].stops.size(), first.buses[0].stops.size());
    EXPECT_LT(last.road.widthM, first.road.widthM);
    // Between neighbouring levels only the length must strictly grow. Grade, width and stop count
    // may stay level for a while, since the checks above already demand a real difference between
    // the first level and the last.
    for (size_t i = 1; i < levels.size(); ++i) {
        SCOPED_TRACE(levels[i].file);
        EXPECT_GT(levels[i].routeLength(), levels[i - 1].routeLength());
        EXPECT_GE(levels[i].road.maxGradePct, levels[i - 1].road.maxGradePct);
        EXPECT_LE(levels[i].road.widthM, levels[i - 1].road.widthM);
        EXPECT_GE(levels[i].buses[0].stops.size(), levels[i - 1].buses[0].stops.size());
    }
}

TEST(Career, EveryClockLeavesADecentDriveThreeStarsAndADawdlerFewer) {
    // A decent drive: 7 m/s on the road, 25 s per stop, 20 s at the final stop; a dawdler
    // drives at 5 m/s and takes 40 s a stop.
    constexpr float kThreeStarsLeftS = 60;
    // Time the drive takes in seconds, for the bus with the most stops, as the level has one clock
    // for all its buses. The final stop costs 0.8 of an ordinary one, which turns 25 s into 20 s
    // and 40 s into 32 s.
    auto drive = [](const LevelLayout& L, float mps, float perStopS) {
        size_t stops = 0;
        for (const BusContent& b : L.buses) stops = std::max(stops, b.stops.size());
        return L.routeLength() / mps + perStopS * float(stops) + perStopS * 0.8f;
    };
    for (const LevelLayout& L : shippedLevels()) {
        SCOPED_TRACE(L.file);
        // Together the two checks fence in the time limit. With 700 m and 2 stops, the decent
        // drive takes 100 + 50 + 20 = 170 s, so the limit must be at least 230 s. The dawdler
        // takes 140 + 80 + 32 = 252 s, so it must be below 312 s.
        EXPECT_GE(L.timeLimitS - drive(L, 7, 25), kThreeStarsLeftS);
        EXPECT_LT(L.timeLimitS - drive(L, 5, 40), kThreeStarsLeftS);
    }
}

TEST(Career, StopsSitBesideTheRouteInDrivingOrderBeforeTheFinish) {
    for (const LevelLayout& L : shippedLevels()) {
        SCOPED_TRACE(L.file);
        const float half = L.road.widthM * 0.5f;
        const float finishAt = L.closestPoint(L.finish.centre).distanceM;
        for (const BusContent& bus : L.buses) {
            // Starting from the spawn's own distance makes the first stop lie ahead of where the
            // bus begins.
            float previous = L.closestPoint(L.spawn.position).distanceM;
            std::vector<const StopLayout*> order;
            for (const StopLayout& s : bus.stops) order.push_back(&s);
            // The final stop is a separate member, so it is appended last; the strict comparison
            // below then proves that it comes after the ordinary stops.
            order.push_back(&bus.finalStop);
            for (const StopLayout* s : order) {
                SCOPED_TRACE(s->name);
                const RouteProjection on = L.closestPoint(s->area.centre);
                EXPECT_LE(std::fabs(on.lateralM), half) << "the stop area is on the road";
                EXPECT_GT(on.distanceM, previous);
                EXPECT_LT(on.distanceM, finishAt);
                previous = on.distanceM;
                // The heading becomes a direction with sine first: 0 degrees gives (0, 1) and 90
                // gives (1, 0). The angle to the road is the arccosine of the dot product.
                // Rounding can push that product just past 1, where acos returns NaN, hence the
                // clamp.
                const float turn = std::acos(std::clamp(
                    glm::dot(on.tangent, Vec2(std::sin(glm::radians(s->area.headingDeg)),
                                              std::cos(glm::radians(s->area.headingDeg)))),
                    -1.0f, 1.0f));
                EXPECT_LT(glm::degrees(turn), 15) << "the area faces along the road";
                // Measured from the centre line, so on a road 8 m wide the shelter must stand
                // between 4 m and 16 m out.
                const float shelterOff = std::fabs(L.closestPoint(s->shelter.position).lateralM);
                EXPECT_GT(shelterOff, half);
                EXPECT_LT(shelterOff, half + 12);
            }
            // Boarding figures end at the bus door beside the area; alighting ones leave it.
            for (const StopLayout& s : bus.stops)
                for (const PassengerPath& p : s.passengers) {
                    // The second argument is a margin around the area. A boarding figure must
                    // start more than 1 m outside it and finish within 2.5 m of it; the final stop
                    // below is checked the other way round.
                    EXPECT_FALSE(s.area.containsXZ(p.spawn, 1));
                    EXPECT_TRUE(s.area.containsXZ(p.walk.back(), 2.5f));
                }
            for (const PassengerPath& p : bus.finalStop.passengers) {
                EXPECT_TRUE(bus.finalStop.area.containsXZ(p.spawn, 2.5f));
                EXPECT_FALSE(bus.finalStop.area.containsXZ(p.walk.back(), 3));
            }
        }
    }
}

TEST(Career, ZonesAndPropsLeaveTheRouteClearAndTheFinishOnIt) {
    constexpr float kBusHalfWidthM = 1.3f;
    for (const LevelLayout& L : shippedLevels()) {
        SCOPED_TRACE(L.file);
        const float length = L.routeLength();
        bool finishReached = false;
        // The route is sampled every metre. The zones are tested with half a bus width as margin,
        // so the whole width of a bus on the line stays clear, while the finish must contain a
        // sampled point itself.
        for (float d = 0; d <= length; d += 1) {
            const Vec2 p = L.pointAtDistance(d);
            for (const FailZone& z : L.failZones)
                ASSERT_FALSE(z.area.containsXZ(p, kBusHalfWidthM)) << "at " << d;
            finishReached = finishReached || L.finish.containsXZ(p);
        }
        EXPECT_TRUE(finishReached);
        EXPECT_LT(L.closestPoint(L.spawn.position).distanceM, 20);
        // Below zero, so that a checkpoint at the very start of the route still counts as being
        // ahead.
        float previous = -1;
        for (const GroundPose& c : L.checkpoints) {
            const RouteProjection on = L.closestPoint(c.position);
            EXPECT_LT(std::fabs(on.lateralM), 1);
            EXPECT_GT(on.distanceM, previous);
            previous = on.distanceM;
        }
        for (const PropLayout& prop : L.props) {
            const float off = std::fabs(L.closestPoint(prop.pose.position).lateralM);
            // The least distance from the route line is 1.3 + 0.5 = 1.8 m, so a prop may stand on
            // the road's edge but not where a bus following the line would hit it.
            EXPECT_GT(off, kBusHalfWidthM + 0.5f) << prop.type << " blocks the driving line";
            EXPECT_LT(off, L.road.widthM * 0.5f + 3) << prop.type << " is not near the road";
        }
    }
}

TEST(Route, DistanceHelpersOnABend) {
    // 100 m north, a right-angle turn, 100 m east.
    LevelLayout L;
    L.route = {{0, 0}, {0, 100}, {100, 100}};
    EXPECT_FLOAT_EQ(L.routeLength(), 200);

    struct Case {
        Vec2 p;
        float distanceM, lateralM;
    };
    // Lateral distance is positive to the right of travel. Where both legs are candidates the
    // nearer one wins: (50, 90) is 50 m from the first leg but 10 m from the second, so its
    // distance is 100 + 50 = 150.
    const Case closest[] = {
        {{5, 50}, 50, 5},      // right of the first leg
        {{-3, 20}, 20, -3},    // left of it
        {{50, 90}, 150, 10},   // right of the second leg (south of it)
        {{0, -10}, 0, 0},      // before the start: clamps to the first point
        {{130, 100}, 200, 0},  // past the end
    };
    for (const Case& c : closest) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        const RouteProjection r = L.closestPoint(c.p);
        EXPECT_NEAR(r.distanceM, c.distanceM, 1e-3);
        EXPECT_NEAR(r.lateralM, c.lateralM, 1e-3);
    }
    // 150 m is the whole first leg and 50 m of the second. Distances outside the route give its
    // end points instead of extending the line.
    EXPECT_EQ(L.pointAtDistance(150), Vec2(50, 100));
    EXPECT_EQ(L.pointAtDistance(-5), Vec2(0, 0));
    EXPECT_EQ(L.pointAtDistance(500), Vec2(100, 100));
    EXPECT_EQ(L.tangentAtDistance(150), Vec2(1, 0));

    // Curvature is the turn within the window divided by its length: 90 degrees is 1.571 rad, over
    // 20 m about 0.0785 per metre.
    EXPECT_NEAR(L.curvatureAt(100, 20), glm::radians(90.0f) / 20, 1e-4)
        << "a right turn is positive";
    // At 40 m the 20 m window does not reach the bend at 100 m, so the result is zero.
    EXPECT_FLOAT_EQ(L.curvatureAt(40, 20), 0);
    LevelLayout left = L;
    // Mirroring the last point to the west turns the same bend left, which must flip the sign.
    left.route[2] = {-100, 100};
    EXPECT_LT(left.curvatureAt(100, 20), 0);

    // Far from the bend the bus may go flat out; with the bend in view it must slow.
    EXPECT_FLOAT_EQ(L.recommendedSpeedAhead(0, 60, 2.5f, 14), 14);
    // From 60 m the view reaches 120 m and takes in the bend. The speed is the one at which speed²
    // × curvature equals the allowed 2.5: sqrt(2.5 / 0.0785), about 5.64.
    EXPECT_NEAR(L.recommendedSpeedAhead(60, 60, 2.5f, 14),
                std::sqrt(2.5f / (glm::radians(90.0f) / 20)), 1e-3);
}

}  // namespace
}  // namespace game
