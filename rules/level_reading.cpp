/*
 * Supplies the small validated readers from which the parts of a level are built: points, boxes,
 * poses, polylines, seeds and bounded numbers. Each one wraps the engine's content helpers, adding
 * the level limits and extending the path, so that a refusal names the exact field. Values go into
 * defaults already set by the caller or the struct, which is how optional fields keep them.
 */
#include "rules/level_reading.h"

#include <cmath>

namespace game::level_reading {

Vec2 toVec2(const json& j, const std::string& path) {
    return engine::content::toVec2(j, path, kMaxCoordinateM);
}

// Limits only the size; readBox is what insists that sides are positive.
Vec3 toVec3(const json& j, const std::string& path) {
    return engine::content::toVec3(j, path, kMaxSizeM);
}

// Goes through a signed int, so seeds stop at 2147483647 and the conversion back to unsigned loses
// nothing.
void readSeed(const json& obj, const std::string& path, const char* key, unsigned& out) {
    int v = static_cast<int>(out);
    readInt(obj, path, key, v, 0, std::numeric_limits<int>::max());
    out = static_cast<unsigned>(v);
}

namespace {

std::vector<Vec2> readPoints(const json& j, const std::string& path, size_t minPoints,
                             size_t maxPoints = kMaxPolylinePoints) {
    // The upper limit is checked before any point is converted, so an oversized list costs no
    // work.
    expectArrayOfAtMost(j, path, maxPoints);
    if (j.size() < minPoints)
        refuse(path, "needs at least " + std::to_string(minPoints) + " points, found " +
                         std::to_string(j.size()));
    std::vector<Vec2> pts;
    for (size_t i = 0; i < j.size(); ++i) pts.push_back(toVec2(j[i], indexed(path, i)));
    return pts;
}

}  // namespace

std::vector<Vec2> readPolyline(const json& obj, const std::string& path, const char* key,
                               size_t minPoints, bool required, size_t maxPoints,
                               double maxSegmentM) {
    const json* v = member(obj, path, key, required);
    // An absent optional line gives an empty list, whereas one that is present but too short is
    // refused.
    if (!v) return {};
    const std::string p = join(path, key);
    auto pts = readPoints(*v, p, minPoints, maxPoints);
    double total = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
        const double step = glm::length(pts[i] - pts[i - 1]);
        // Points under 1 cm apart count as repeated, since a segment of almost no length has no
        // usable direction.
        if (step < 0.01) refuse(indexed(p, i), "repeats the point before it");
        if (step > maxSegmentM)
            refuse(indexed(p, i), "is " + numberText(step) +
                                      " m from the point before it, at most " +
                                      numberText(maxSegmentM) + " m are allowed");
        total += step;
    }
    // Needed besides the segment limit: 300 points spaced 200 m apart pass each step but add up to
    // 59800 m, above the 50000 m allowed.
    if (total > kMaxPolylineM)
        refuse(p, "is " + numberText(total) + " m long, at most " + numberText(kMaxPolylineM) +
                      " m are allowed");
    return pts;
}

GroundBox readBox(const json& j, const std::string& path) {
    expectObject(j, path, {"centre", "size", "headingDeg"});
    GroundBox b;
    b.centre = toVec2(*member(j, path, "centre", true), join(path, "centre"));
    b.size = toVec3(*member(j, path, "size", true), join(path, "size"));
    // Written as a negated comparison so that NaN is refused too; a test for <= 0 would let it
    // through.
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

void readInRange(const json& obj, const std::string& path, const char* key, float& out,
                 const Range& range) {
    switch (range.sign) {
        case Range::Any:
            readNumber(obj, path, key, out, range.required);
            break;
        case Range::NonNegative:
            // readNonNegative is given no required flag, so this call is made just to refuse a
            // missing key.
            if (range.required) member(obj, path, key, true);
            readNonNegative(obj, path, key, out);
            break;
        case Range::Positive:
            readPositive(obj, path, key, out, range.required);
            break;
    }
    // The bounds also apply to a default left in place by an absent key, so a caller's default
    // must lie within its own range. A value equal to least passes.
    if (out < range.least) refuse(join(path, key), "must be at least " + numberText(range.least));
    atMost(path, key, out, range.most);
}

}  // namespace game::level_reading
