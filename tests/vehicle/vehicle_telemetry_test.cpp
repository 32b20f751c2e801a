// The telemetry overlay: what it shows of its target, and that switching it off hides it.

#include "vehicle/vehicle_telemetry.h"

#include "engine/physics/box_collider.h"
#include "engine/ui/text.h"
#include "tests/support/flat_ground.h"
#include "tests/support/headless_engine.h"
#include "vehicle/bus_rig.h"
#include "vehicle/vehicle_controller.h"

namespace {

class Telemetry : public testing_support::HeadlessEngine {};

TEST_F(Telemetry, ShowsTheTargetsSpeedWheelsAndInputsAndHidesWhenOff) {
    loadScene("T", [](engine::Scene&) {});
    testing_support::addFlatGround(scene(), {.widthM = 500, .lengthM = 500});
    auto& bus = engine::buildBusRig(scene(), {0, 0, 0}, {1, 0, 0, 0});
    auto* vehicle = bus.GetComponent<engine::VehicleController>();
    auto& overlay = scene().CreateGameObject("Overlay").AddComponent<engine::VehicleTelemetry>();
    step();
    // The test never assigns output, so the overlay must have provided it by the first step. The
    // check is fatal because the following lines dereference it.
    ASSERT_NE(overlay.output, nullptr);
    EXPECT_EQ(overlay.output->text, "") << "no target: blank";

    // The target is set after the overlay has already run, so it must be picked up on a later
    // frame.
    overlay.target = vehicle;
    vehicle->setInputs(0.5f, 1.0f, 0, 0);
    advance(3.0);
    const std::string shown = overlay.output->text;
    EXPECT_NE(shown.find("throttle +1.00"), std::string::npos) << shown;
    EXPECT_NE(shown.find("steer +0.50"), std::string::npos) << shown;
    // Wheel labels count from 1, and their number comes from the rig rather than being fixed here.
    for (size_t i = 1; i <= vehicle->wheels.size(); ++i)
        EXPECT_NE(shown.find("wheel " + std::to_string(i)), std::string::npos) << shown;
    EXPECT_EQ(shown.find("speed 0.0 "), std::string::npos) << "it is moving";

    overlay.setEnabled(false);
    // Checks the text's own object, as disabling the component alone would not hide it.
    // activeInHierarchy also covers a parent being switched off.
    EXPECT_FALSE(overlay.output->gameObject().activeInHierarchy());
    overlay.setEnabled(true);
    EXPECT_TRUE(overlay.output->gameObject().activeInHierarchy());
}

}  // namespace
