#pragma once
// One career level as a designer tunes it: clock, spawn pose, the route the bus drives, the
// stops of every bus, zones, checkpoints, props, scenery rules and terrain features. Read from
// assets/levels/levelNN.json (format in assets/levels/README.md) and validated on load; a bad
// file is refused with one line naming the file, the field and the reason.
//
// Ground positions are (x, z) in metres on the horizontal plane, stored as Vec2 (x, y = z).
// Heights come from the level's terrain (world/terrain.h), which is carved to the route.
// Headings are degrees about +Y: 0 faces +Z, 90 faces +X.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/load_result.h"
#include "engine/core/math.h"

namespace game {

/// A box resting on the ground: its bottom face on the terrain at `centre`.
struct GroundBox {
    engine::Vec2 centre{0, 0};  ///< (x, z), metres
    engine::Vec3 size{4, 4,
                      4};  ///< width (x), height (y), length (z) in the box's own frame, metres
    float headingDeg = 0;  ///< turn about +Y, degrees

    /// Whether the ground point (x, z) lies inside the box's footprint, grown by `marginM`.
    bool containsXZ(engine::Vec2 p, float marginM = 0) const;
};

/// A point on the ground with a facing.
struct GroundPose {
    engine::Vec2 position{0, 0};  ///< (x, z), metres
    float headingDeg = 0;         ///< degrees
};

/// A figure that walks an authored path when told to: waiting passengers from the shelter to
/// the bus door, alighting ones from the door away from the bus.
struct PassengerPath {
    engine::Vec2 spawn{0, 0};  ///< (x, z) where the figure stands at first, metres
    std::vector<engine::Vec2>
        walk;                   ///< (x, z) waypoints after `spawn`, the last is the end, metres
    float walkSpeedMps = 1.4f;  ///< walking speed, metres per second
};

/// Where a stop's camera stands while the bus is parked; it looks at the stop area's centre.
struct StopCamera {
    engine::Vec2 position{0, 0};  ///< (x, z), metres
    float heightM = 4;            ///< above the ground there, metres
};

/// A stop: the area the bus halts in, the shelter and the figures that board or alight.
struct StopLayout {
    std::string name;    ///< scene object name of the stop
    GroundBox area;      ///< trigger volume the bus must stand in for the gauge to fill
    GroundPose shelter;  ///< shelter and stop marker
    StopCamera camera;   ///< the view while the bus is parked
    /// Intermediate stop: the group sent by the door button ("Characters"), walking from the
    /// shelter to the bus door. Final stop: the figures that leave the bus. kPassengersPerStop.
    std::vector<PassengerPath> passengers;
    /// Intermediate stop only: the group sent by the door shortcut ("Characters1").
    std::vector<PassengerPath> passengers1;
    /// Final stop only: the building the passengers head for, switched on at the release.
    GroundPose warehouse;
};

/// What one bus sees in a level: its ordered intermediate stops and its final stop.
struct BusContent {
    std::vector<StopLayout> stops;  ///< in driving order
    StopLayout finalStop;           ///< passengers alight here; it does not end the level
};

/// Fail zone kinds, by how the level reacts to the bus entering.
enum class FailZoneKind {
    Delayed,          ///< one failure 2 s after the first touch, camera stops
    Immediate,        ///< failure at once, camera stops
    ImmediateFollow,  ///< failure at once, camera keeps following
    Offer,            ///< the game stops and offers to go back to the last checkpoint
};

struct FailZone {
    std::string reason;  ///< what it guards, for designers ("river", "cliff")
    FailZoneKind kind = FailZoneKind::Delayed;
    GroundBox area;
};

/// A stretch where the bus gets more pulling force and the camera moves (a power or camera
/// zone). The distances/heights are the camera targets while inside.
struct CameraZone {
    GroundBox area;
    float cameraDistanceM = 15;  ///< follow distance target inside, metres
    float cameraHeightM = 3;     ///< follow height target inside, metres
};

/// A loose obstacle near the road. Tagged "crash" ones cost money when hit.
struct PropLayout {
    std::string type;  ///< "crate", "barrel", "cone", "sign", ...
    GroundPose pose;
    std::string tag = "crash";  ///< object tag
    bool falls = true;          ///< held until hit, then tumbles
    bool breaks = false;        ///< comes apart when the bus hits it, in slow motion
};

/// Where scenery instances are scattered.
enum class ScatterPlacement {
    AlongRoute,  ///< both sides of the route, between minOffsetM and maxOffsetM from its centre
                 ///< line
    Area,        ///< inside a circle
    RoadEdge,    ///< a row along one road edge (fences), one every spacingM
};

/// A seeded rule placing many scenery instances (trees, rocks, fences); expanded by
/// world/scenery_scatter.h so that nothing lands on the road or in water.
struct ScatterRule {
    std::string type;  ///< "tree", "rock", "fence", ...
    ScatterPlacement placement = ScatterPlacement::AlongRoute;
    unsigned seed = 1;  ///< random seed of this rule
    int count = 100;    ///< instances wanted (AlongRoute, Area)
    float minOffsetM =
        8;  ///< AlongRoute: nearest distance to the route; RoadEdge: distance of the row, metres
    float maxOffsetM = 60;      ///< AlongRoute: farthest distance to the route, metres
    engine::Vec2 centre{0, 0};  ///< Area: circle centre (x, z), metres
    float radiusM = 50;         ///< Area: circle radius, metres
    float fromM = 0;            ///< RoadEdge: start, distance along the route, metres
    float toM = 100;            ///< RoadEdge: end, distance along the route, metres
    float side = 1;             ///< RoadEdge: +1 right of the route, -1 left
    float spacingM = 4;  ///< RoadEdge: distance between instances; others: minimum spacing, metres
    float scaleMin = 0.8f;  ///< smallest uniform scale
    float scaleMax = 1.2f;  ///< largest uniform scale
};

/// A patch of mud: a disc with a noisy edge.
struct MudPatch {
    engine::Vec2 centre{0, 0};  ///< (x, z), metres
    float radiusM = 6;          ///< metres
};

/// How the route crosses the river.
enum class RiverCrossing { None, Ford, Bridge };

struct RiverLayout {
    std::vector<engine::Vec2> points;  ///< centre line (x, z), metres; empty = no river
    float widthM = 14;                 ///< water width, metres
    float depthM = 2.5f;               ///< channel depth below the banks, metres
    float waterDepthM = 1.2f;          ///< water above the channel bed, metres
    float bankM = 8;                   ///< width of the sloped banks each side, metres
    RiverCrossing crossing = RiverCrossing::None;
    float fordDepthM = 0.35f;  ///< Ford: water over the road, metres
    float bridgeWidthM = 8;    ///< Bridge: deck width, metres
};

struct RailwayLayout {
    std::vector<engine::Vec2> points;  ///< track centre line (x, z), metres; empty = none
    float bedWidthM = 6;               ///< flattened track bed, metres
    GroundBox trainTrigger;            ///< the bus entering starts the train
    GroundPose crossing;               ///< barriers at the level crossing, facing along the track
};

struct ForestArea {
    engine::Vec2 centre{0, 0};    ///< (x, z), metres
    float radiusM = 80;           ///< metres
    float treesPerHectare = 150;  ///< density, trees per 10 000 m^2
    unsigned seed = 1;
};

/// The heightfield the level lives on (world/terrain.h builds it).
struct TerrainParams {
    unsigned seed = 1;  ///< noise seed
    float spacingM =
        2;  ///< sample spacing, metres (raised if the field would exceed 1025 samples a side)
    float marginM = 150;          ///< terrain beyond the route's bounding box, metres
    float hillHeightM = 10;       ///< peak-to-mean height of the largest hills, metres
    float hillWavelengthM = 300;  ///< size of the largest hills, metres
    int octaves = 4;              ///< noise layers, each half the size and height of the last
    float baseHeightM = 0;        ///< mean ground height, metres
    // Relief beyond the road corridor: the ground climbs away from the road on its uphill
    // side (both sides where no downhill side is set: a valley) and falls away on its downhill
    // side, reaching full height `sideRunM` from the route's centre line. The road's own
    // profile comes from the hills alone, so the relief never changes how the road climbs.
    float sideRiseM = 0;   ///< metres the ground climbs on the uphill side
    float sideDropM = 0;   ///< metres the ground falls on the downhill side
    float sideRunM = 120;  ///< metres from the route's centre line to the full rise or drop
    float dropBankM = 8;   ///< width over which the road's edge falls to the ground below, metres
    struct DownhillSide {
        float fromM = 0;  ///< along the route, metres
        int side = 0;     ///< 1 right, -1 left, 0 none (a valley)
    };
    /// The downhill side from each `fromM` on, in increasing order; none before the first.
    std::vector<DownhillSide> downhillSides;
};

/// The road carved along the route.
struct RoadParams {
    float widthM = 8;        ///< drivable width, metres
    float shoulderM = 1.5f;  ///< flat dirt edge each side beyond the road, metres
    float bankM = 20;        ///< width over which the road blends into the hills each side, metres
    float maxGradePct = 8;   ///< steepest climb or descent along the road, percent
    float profileSmoothM =
        60;  ///< window over which the ground under the road is averaged before grading, metres
};

/// How much tyre grip each weather leaves on the level's roads.
struct WeatherParams {
    float rainGrip = 0.75f;  ///< share of the dry grip left in rain, above 0 and at most 1
    float snowGrip = 0.5f;   ///< share of the dry grip left in snow, above 0 and at most 1
};

struct LevelFeatures {
    std::vector<MudPatch> mud;
    RiverLayout river;
    RailwayLayout railway;
    std::vector<ForestArea> forests;
};

/// Where a ground point lies relative to the route.
struct RouteProjection {
    float distanceM = 0;         ///< along the route from its first point, metres
    engine::Vec2 point{0, 0};    ///< closest point on the route (x, z), metres
    engine::Vec2 tangent{0, 1};  ///< unit driving direction there (x, z)
    float lateralM = 0;          ///< signed distance, + right of the driving direction, metres
    int segment = 0;             ///< index of the segment (points[segment] .. points[segment+1])
};

inline constexpr int kBusCount = 5;
inline constexpr int kPassengersPerStop = 3;

struct LevelLayout {
    std::string file;        ///< file it was read from
    int level = 1;           ///< 1-based level number
    std::string name;        ///< shown to designers only
    float timeLimitS = 180;  ///< career clock, whole seconds
    GroundPose spawn;
    std::vector<engine::Vec2> route;  ///< (x, z) from spawn to finish, metres
    std::vector<BusContent> buses;    ///< exactly kBusCount, element k is bus k+1
    GroundBox finish;
    std::vector<FailZone> failZones;
    WeatherParams weather;
    std::vector<CameraZone> powerZones;   ///< more pull, camera back and down (defaults 15 m, 3 m)
    std::vector<CameraZone> cameraZones;  ///< camera in and up (defaults 8 m, 11 m)
    std::vector<GroundPose> checkpoints;  ///< in driving order
    std::vector<PropLayout> props;
    std::vector<ScatterRule> scenery;
    LevelFeatures features;
    TerrainParams terrain;
    RoadParams road;

    /// Horizontal length of the route, metres.
    float routeLength() const;
    /// Closest point of the route to a ground point (x, z).
    RouteProjection closestPoint(engine::Vec2 p) const;
    /// The route point `distanceM` along it, clamped to its ends.
    engine::Vec2 pointAtDistance(float distanceM) const;
    /// Unit driving direction `distanceM` along the route.
    engine::Vec2 tangentAtDistance(float distanceM) const;
    /// Turn rate of the route around `distanceM`, radians per metre (+ turning right), measured
    /// over a window of `windowM` metres centred there.
    float curvatureAt(float distanceM, float windowM = 20) const;
    /// Highest speed at which the bus can take every bend in the next `lookaheadM` metres with
    /// at most `lateralAccelMps2` sideways acceleration, capped at `maxSpeedMps`; metres per
    /// second.
    float recommendedSpeedAhead(float distanceM, float lookaheadM = 60,
                                float lateralAccelMps2 = 2.5f, float maxSpeedMps = 14) const;
};

/// Why a level file was refused: file, field and reason, printed as one line.
using LevelLoadError = engine::ContentError;
using engine::LoadResult;

/// Reads and validates one level file.
LoadResult<LevelLayout> loadLevelLayout(const std::string& path);
/// Same, from text already read; `file` names it in errors.
LoadResult<LevelLayout> parseLevelLayout(const std::string& text, const std::string& file);
/// Reads level01.json, level02.json, ... from `dir` until the next number is missing; refuses
/// an empty folder and a file whose level number is not its position.
LoadResult<std::vector<LevelLayout>> loadAllLevels(const std::string& dir);

}  // namespace game
