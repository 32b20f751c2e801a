// Handing a bus to the driving camera: its view configuration is taken over value by value;
// a bus without one keeps the camera's distances.

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "tests/support/headless_engine.h"
#include "vehicle/vehicle_camera_rig.h"
#include "vehicle/vehicle_view_config.h"

using engine::GameObject;
using engine::Transform;
using engine::Vec3;
using engine::VehicleCameraRig;
using engine::VehicleViewConfig;

namespace {

// Shared scene for both suites below: one bus and one camera whose rig has no target or anchors
// assigned. Starting the rig from values of its own lets a test tell a value that was copied from
// one that was left alone.
class CameraRigViewConfig : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("Rig", [](engine::Scene&) {});
        bus = &scene().CreateGameObject("Bus");
        bus->transform().setPositionAndRotation({20, 1, -4},
                                                glm::angleAxis(glm::radians(-90.0f), engine::kUp));
        camera = &scene().CreateGameObject("Main Camera");
        rig = &camera->AddComponent<VehicleCameraRig>();
        // The rig's own scene values, distinct from every configuration value below.
        rig->distance = 7, rig->height = 4, rig->rotationDamping = 2, rig->heightDamping = 1.5f;
        rig->orbitDistance = 8, rig->orbitMinDistance = 3, rig->orbitMinVerticalAngle = 1;
    }

    // Puts a configuration on the bus and returns a reference to that component. The driver views
    // are always created; without a look-at point, both `config.lookAtPoint` and the fixture's
    // `lookAt` are left unassigned, so `lookAt` stays null and must not be dereferenced.
    VehicleViewConfig& addConfig(bool withLookAt) {
        auto& config = bus->AddComponent<VehicleViewConfig>();
        if (withLookAt) {
            lookAt = &scene().CreateGameObject("LookAt", &bus->transform());
            // The offset is in the bus's frame: with the bus at (20, 1, -4) facing -x, one unit
            // forward and two up put this point at (19, 3, -4) in the world.
            lookAt->transform().setLocalPosition({0, 2, 1});
            config.lookAtPoint = &lookAt->transform();
        }
        for (int i = 0; i < 3; ++i) {
            GameObject& v =
                scene().CreateGameObject("Driver" + std::to_string(i), &bus->transform());
            config.driverViewPoints[size_t(i)] = &v.transform();
        }
        config.viewDistance = 12, config.viewHeight = 6.5f, config.viewDamping = 4.5f;
        config.viewMinDistance = 5.5f, config.viewMinHeight = 12;
        return config;
    }

    GameObject* bus = nullptr;
    GameObject* camera = nullptr;
    GameObject* lookAt = nullptr;
    VehicleCameraRig* rig = nullptr;
};

// The parameter says whether the configuration has a look-at point.
class TakeOver : public CameraRigViewConfig, public ::testing::WithParamInterface<bool> {};

TEST_P(TakeOver, ConfigurationIsTakenOverValueByValue) {
    const bool withLookAt = GetParam();
    const VehicleViewConfig& config = addConfig(withLookAt);
    rig->applyViewConfig(config, bus->transform());

    // The bus transform passed as the second argument is the fallback target when there is no
    // look-at point.
    EXPECT_EQ(rig->target, withLookAt ? &lookAt->transform() : &bus->transform());
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(rig->anchors[i], config.driverViewPoints[i]);
    EXPECT_EQ(rig->distance, 12);
    EXPECT_EQ(rig->height, 6.5f);
    EXPECT_EQ(rig->rotationDamping, 4.5f);
    // `viewDistance` sets the orbit distance as well as the chase distance, replacing the 8 from
    // SetUp.
    EXPECT_EQ(rig->orbitDistance, 12);
    EXPECT_EQ(rig->orbitMinDistance, 5.5f);
    EXPECT_EQ(rig->orbitMinVerticalAngle, 12);
    EXPECT_EQ(rig->heightDamping, 1.5f) << "not part of the configuration";
}

INSTANTIATE_TEST_SUITE_P(LookAtPoint, TakeOver, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Set" : "Unset"; });

// The parameter says whether the bus carries a configuration at all; here the rig has to find it
// from the bus's transform.
class Follow : public CameraRigViewConfig, public ::testing::WithParamInterface<bool> {};

TEST_P(Follow, FollowingABusSnapsBehindWhatItAimsAt) {
    const bool hasConfig = GetParam();
    if (hasConfig) addConfig(true);
    // One frame runs before the rig has been given a target, so the hand-over happens on a rig
    // that is already being updated.
    step();
    rig->followVehicle(bus->transform());

    // Bound by reference because the next check compares addresses; `lookAt` is only dereferenced
    // when addConfig created it.
    const Transform& aim = hasConfig ? lookAt->transform() : bus->transform();
    EXPECT_EQ(rig->target, &aim);
    const float distance = hasConfig ? 12 : 7, height = hasConfig ? 6.5f : 4;
    EXPECT_EQ(rig->distance, distance);
    EXPECT_EQ(rig->height, height);
    if (!hasConfig) {  // a bus without a configuration leaves every distance as it was
        EXPECT_EQ(rig->orbitDistance, 8);
        EXPECT_EQ(rig->orbitMinDistance, 3);
        EXPECT_EQ(rig->orbitMinVerticalAngle, 1);
        EXPECT_EQ(rig->anchors[0], nullptr);
    }
    // Straight behind the aim point at once: the bus faces -x, so the camera is on +x.
    const Vec3 expected = aim.position() + Vec3(distance, height, 0);
    // Checked before another frame runs, so followVehicle itself must place the camera: at (31,
    // 9.5, -4) with the configuration, (27, 5, -4) without.
    EXPECT_LT(glm::distance(camera->transform().position(), expected), 1e-3f);
    // The bus stands still, so further frames must not move the camera off that pose.
    step(5);
    EXPECT_LT(glm::distance(camera->transform().position(), expected), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(ViewConfiguration, Follow, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Present" : "Absent"; });

}  // namespace
