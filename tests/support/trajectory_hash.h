#pragma once
// A golden trajectory: an FNV-1a hash over the exact bytes of a body's pose, step after step.
// Any change in how a vehicle drives (tyres, suspension, tuning, step order) changes it.

#include <cstdint>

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

}  // namespace testing_support
