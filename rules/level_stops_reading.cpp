/*
 * Turns the parsed JSON of a level's stops and buses into StopLayout and BusContent values,
 * checking each part as it is read. readStops serves both the intermediate and the final stops,
 * and its key decides which fields an entry has. readBuses needs both finished lists, because a
 * bus names its stops by index into them. Each helper is handed the path of the value it reads, so
 * a refusal can point at the exact place.
 */
#include <string_view>

#include "rules/level_reading.h"

namespace game::level_reading {
namespace {

// Reads one passenger group from the array under `key`, keeping the file's order. The count must
// match kPassengersPerStop exactly; a shorter or longer group is refused before any passenger is
// read.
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
        // Metres per second, above 0 and at most 20.
        readInRange(ps[i], p, "walkSpeedMps", walker.walkSpeedMps, {.sign = kPositive, .most = 20});
        out.push_back(std::move(walker));
    }
    return out;
}

StopCamera readStopCamera(const json& j, const std::string& path) {
    expectObject(j, path, {"position", "heightM"});
    StopCamera c;
    c.position = toVec2(*member(j, path, "position", true), join(path, "position"));
    readInRange(j, path, "heightM", c.heightM, {.sign = kPositive, .most = 200});
    return c;
}

/// An intermediate stop has two groups of waiting passengers; a final stop has the figures
/// that leave the bus and the warehouse they head for.
StopLayout readStop(const json& j, const std::string& path, bool isFinal) {
    // The field list follows the kind of stop: "warehouse" is listed only for a final stop and
    // "passengers1" only for an intermediate one, matching what is read at the end.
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
    // Only one of the two is filled; the other keeps its default.
    if (isFinal)
        s.warehouse = readPose(*member(j, path, "warehouse", true), join(path, "warehouse"));
    else
        s.passengers1 = readPassengers(j, path, "passengers1");
    return s;
}

// Reads an index into a list of `count` entries: with 4, only 0 to 3 pass, and with an empty list
// nothing does. Callers use the result as a subscript without another check, so this relies on
// refuse not returning.
int readIndex(const json& j, const std::string& path, size_t count, const char* what) {
    // Kept wide until the range check, so a huge number is refused rather than cut down to an int
    // that happens to fit.
    const long long n = toInteger(j, path);
    if (n < 0 || n >= static_cast<long long>(count))
        refuse(path, "index " + std::to_string(n) + " out of range (" + std::to_string(count) +
                         " " + what + ")");
    return static_cast<int>(n);
}

}  // namespace

std::vector<StopLayout> readStops(const json& root, const char* key) {
    const json& arr = *member(root, "", key, true);
    expectArrayOfAtMost(arr, key, kMaxStops);
    std::vector<StopLayout> stops;
    // Compares the text; == on two char pointers would compare addresses. Any other key is read as
    // a list of intermediate stops.
    const bool isFinal = std::string_view(key) == "finalStops";
    for (size_t i = 0; i < arr.size(); ++i)
        stops.push_back(readStop(arr[i], indexed(key, i), isFinal));
    return stops;
}

// Resolves each bus's stop indices against `stops` and its final stop against `finals`. Both must
// come from the same level, as the indices mean nothing elsewhere.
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
        // The limit applies to the list as written, so repeats count towards it even though they
        // are dropped below.
        expectArrayOfAtMost(order, join(p, "stops"), kMaxStops);
        // A stop listed again is the same stop: it is served, and paid, once.
        std::vector<bool> listed(stops.size(), false);
        for (size_t i = 0; i < order.size(); ++i) {
            const int k = readIndex(order[i], indexed(join(p, "stops"), i), stops.size(), "stops");
            // The first mention fixes the place in the order: [2, 0, 2, 1] becomes 2, 0, 1. The
            // index is range-checked before this, so a repeat is never an unchecked subscript.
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

}  // namespace game::level_reading
