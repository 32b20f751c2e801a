#pragma once
// The inside of parseLevelLayout, private to rules/. Its work is spread by the parts of a level
// file: the pieces every part is made of and the limits on them (level_reading.cpp), the stops
// and the buses that serve them (level_stops_reading.cpp), the ground, its features and the
// scenery (level_ground_reading.cpp); level_layout.cpp reads the file's top level, its zones
// and its props. The content helpers refuse the first fault found; parseContent turns it into
// the one-line error, and nothing escapes parseLevelLayout.

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/content_reader.h"
#include "engine/core/math.h"
#include "rules/level_layout.h"

namespace game::level_reading {

using engine::Vec2;
using engine::Vec3;
using nlohmann::json;

constexpr float kPi = 3.14159265358979f;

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
Vec2 toVec2(const json& j, const std::string& path);
/// A box's sides.
Vec3 toVec3(const json& j, const std::string& path);
/// A seed: a whole number from 0 up.
void readSeed(const json& obj, const std::string& path, const char* key, unsigned& out);
/// Points of a polyline the bus or a figure follows: consecutive points must differ.
std::vector<Vec2> readPolyline(const json& obj, const std::string& path, const char* key,
                               size_t minPoints, bool required,
                               size_t maxPoints = kMaxPolylinePoints,
                               double maxSegmentM = kMaxPolylineM);
GroundBox readBox(const json& j, const std::string& path);
GroundBox readBoxMember(const json& obj, const std::string& path, const char* key);
GroundPose readPose(const json& j, const std::string& path);

/// The values a number field may take: its sign, then a least and a most value. Each bound is
/// refused with its own reason, in that order: "must be greater than 0" or "must not be
/// negative", "must be at least 0.5", "must be at most 50".
struct Range {
    enum Sign { Any, NonNegative, Positive };
    Sign sign = Any;
    float least = -std::numeric_limits<float>::infinity();
    float most = std::numeric_limits<float>::infinity();
    bool required = false;  ///< refused when missing, else it keeps its default
};
inline constexpr Range::Sign kPositive = Range::Positive;
inline constexpr Range::Sign kNonNegative = Range::NonNegative;

/// Reads the number `key` of `obj` into `out` (left as it is when absent) within `range`.
void readInRange(const json& obj, const std::string& path, const char* key, float& out,
                 const Range& range);

// The parts of the file, each read in its own file.
std::vector<StopLayout> readStops(const json& root, const char* key);
std::vector<BusContent> readBuses(const json& root, const std::vector<StopLayout>& stops,
                                  const std::vector<StopLayout>& finals);
void readTerrain(const json& root, TerrainParams& t);
void readRoad(const json& root, RoadParams& r);
void readFeatures(const json& root, LevelFeatures& f);
void readScenery(const json& root, std::vector<ScatterRule>& rules);

}  // namespace game::level_reading
