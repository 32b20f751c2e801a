#pragma once
// A golden trajectory: an FNV-1a hash over the exact bytes of a body's pose, step after step.
// Any change in how a vehicle drives (tyres, suspension, tuning, step order) changes it.
// Beside it a coarse trace, the pose once a second, says when and by how much a changed path
// left the old one.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/transform.h"

namespace testing_support {

class TrajectoryHash {
public:
    void add(const engine::Transform& t) {
        const engine::Vec3 p = t.position();
        const engine::Quat q = t.rotation();
        const float pose[7] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z};
        const auto* bytes = reinterpret_cast<const unsigned char*>(pose);
        for (size_t b = 0; b < sizeof pose; ++b) hash_ = (hash_ ^ bytes[b]) * 1099511628211ull;
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 1469598103934665603ull;
};

/// Where a body is (metres) and where its nose points: degrees about +Y from +Z, positive
/// towards +X.
struct CoarsePose {
    float x = 0, y = 0, z = 0;
    float heading = 0;
};

/// The pose at every whole second of a run: `poses()[i]` is the pose at second i + 1.
class CoarseTrace {
public:
    /// After a step that ended `time` seconds into the run.
    void add(double time, const engine::Transform& t) {
        if (time + 1e-6 < double(poses_.size() + 1)) return;
        const engine::Vec3 p = t.position();
        const engine::Vec3 f = t.rotation() * engine::Vec3(0, 0, 1);
        poses_.push_back({p.x, p.y, p.z, glm::degrees(std::atan2(f.x, f.z))});
    }
    const std::vector<CoarsePose>& poses() const { return poses_; }

private:
    std::vector<CoarsePose> poses_;
};

/// The trace written as the initialiser a test keeps, to restate the expected poses with.
inline std::string traceInitialiser(const std::vector<CoarsePose>& poses) {
    // No "-0.000": a figure that rounds to nothing is written as 0.
    const auto tidy = [](float v, float unit) { return std::fabs(v) < unit / 2 ? 0.0f : v; };
    std::string s = "{";
    char buf[96];
    for (size_t i = 0; i < poses.size(); ++i) {
        const CoarsePose& p = poses[i];
        std::snprintf(buf, sizeof buf, "%s{%.3f, %.3f, %.3f, %.2f}", i ? ",\n " : "",
                      tidy(p.x, 1e-3f), tidy(p.y, 1e-3f), tidy(p.z, 1e-3f), tidy(p.heading, 1e-2f));
        s += buf;
    }
    return s + "}";
}

/// Whether `actual` keeps to `expected` within `metres` and `degrees` every second; if not,
/// names the first second it strays and by how much.
inline ::testing::AssertionResult followsTrace(const std::vector<CoarsePose>& expected,
                                               const std::vector<CoarsePose>& actual,
                                               float metres = 0.01f, float degrees = 0.1f) {
    const size_t n = std::min(expected.size(), actual.size());
    for (size_t i = 0; i < n; ++i) {
        const CoarsePose& e = expected[i];
        const CoarsePose& a = actual[i];
        const float off = std::sqrt((a.x - e.x) * (a.x - e.x) + (a.y - e.y) * (a.y - e.y) +
                                    (a.z - e.z) * (a.z - e.z));
        const float turn = std::remainder(a.heading - e.heading, 360.0f);
        if (off <= metres && std::fabs(turn) <= degrees) continue;
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "at second %zu the path is %.3f m and %.2f degrees off: expected (%.3f, "
                      "%.3f, %.3f) heading %.2f, got (%.3f, %.3f, %.3f) heading %.2f",
                      i + 1, off, turn, e.x, e.y, e.z, e.heading, a.x, a.y, a.z, a.heading);
        return ::testing::AssertionFailure() << buf << "\nthe whole trace now:\n"
                                             << traceInitialiser(actual);
    }
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure()
               << "the trace has " << actual.size() << " seconds, expected " << expected.size()
               << "\nthe whole trace now:\n"
               << traceInitialiser(actual);
    return ::testing::AssertionSuccess();
}

}  // namespace testing_support
