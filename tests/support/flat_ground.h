#pragma once
// The ground most physics tests stand on: a static box named "Ground" whose top face is the
// plane the test drives on, level at `heightM` or rising `grade` (rise over run) towards +Z
// through the origin.

#include <cmath>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"

namespace testing_support {

struct FlatGround {
    float widthM = 1000;                 ///< along X, metres
    float lengthM = 1000;                ///< along Z, metres
    float grade = 0;                     ///< rise over run towards +Z; 0: level
    float heightM = 0;                   ///< height of a level top face, metres
    std::optional<float> friction = {};  ///< the collider's own when not given
};

/// The rotation of a plane rising `grade` (rise over run) towards +Z.
inline engine::Quat groundTilt(float grade) {
    return glm::angleAxis(-std::atan(grade), engine::kRight);
}

inline engine::GameObject& addFlatGround(engine::Scene& scene, const FlatGround& g = {}) {
    engine::GameObject& ground = scene.CreateGameObject("Ground");
    if (g.grade != 0) {
        const engine::Quat tilt = groundTilt(g.grade);
        ground.transform().setPositionAndRotation(tilt * engine::Vec3(0, -0.5f, 0), tilt);
    } else {
        ground.transform().setPosition({0, g.heightM - 0.5f, 0});
    }
    auto& box = ground.AddComponent<engine::BoxCollider>();
    box.size = {g.widthM, 1, g.lengthM};
    if (g.friction) box.friction = *g.friction;
    return ground;
}

}  // namespace testing_support
