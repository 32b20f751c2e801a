// The camera key and pad shoulder press the camera button's operation on the vehicle manager's
// object by name, once per press, as a finger on the button would.

#include "cockpit/desktop_controls.h"

#include "cockpit/vehicle_standard_input.h"
#include "engine/core/game_object.h"
#include "tests/support/headless_engine.h"

namespace {

struct CameraButtonCount final : engine::Component {
    int clicks = 0;
    void cameraClicked() { ++clicks; }
    static void Describe(engine::TypeInfo& t) {
        t.op("cameraClicked", &CameraButtonCount::cameraClicked);
    }
};

class DesktopCameraKey : public testing_support::HeadlessEngine {};

TEST_F(DesktopCameraKey, EachPressOfTheKeyOrShoulderSendsOneCameraClick) {
    loadScene("Keys", [](engine::Scene&) {});
    engine::GameObject& mgr = scene().CreateGameObject("VehicleManager");
    auto& count = mgr.AddComponent<CameraButtonCount>();
    auto& keys = scene().CreateGameObject("Keys").AddComponent<game::DesktopControls>();
    keys.controls = &mgr.AddComponent<game::VehicleStandardInput>();
    keys.vehicleManager = &mgr;
    step();

    press(engine::Key::C);
    step(5);
    EXPECT_EQ(count.clicks, 1) << "held down it is one press";
    release(engine::Key::C);
    step();
    input().setPadButton(engine::PadButton::RightShoulder, true);
    step();
    EXPECT_EQ(count.clicks, 2);
    input().setPadButton(engine::PadButton::RightShoulder, false);
    keys.vehicleManager = nullptr;
    step();
    press(engine::Key::C);
    step();
    EXPECT_EQ(count.clicks, 2) << "no manager object: the key does nothing";
}

}  // namespace
