// The chase camera, the fixed view switcher and the menu camera glide.

#include "engine/core/resources.h"
#include "rules/game_constants.h"
#include "tests/support/headless_engine.h"
#include "world/cam_smooth_follow.h"
#include "world/camera_controller.h"
#include "world/menu_cam_control.h"

using engine::GameObject;
using engine::Vec3;

namespace {

class Cameras : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("Cameras", [](engine::Scene&) {});
    }
    game::CamSmoothFollow& chase(GameObject& bus) {
        GameObject& cam = scene().CreateGameObject("ChaseCamera");
        cam.transform().setPosition({0, 5, -10});
        auto& f = cam.AddComponent<game::CamSmoothFollow>();
        f.target = &bus.transform();
        return f;
    }
    /// Heading of the camera's view, degrees (0 along +Z).
    static float heading(const engine::Transform& t) {
        const Vec3 f = t.forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

TEST_F(Cameras, ChaseCameraPicksTheStoredBus) {
    struct Case {
        int stored;
        int expected;  // 0: the scene's own target
    };
    const Case cases[] = {{3, 3}, {1, 1}, {5, 5}, {0, 0}, {6, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SetUp();
        store().setInt(game::keys::kSelectedBus, c.stored);
        GameObject& own = scene().CreateGameObject("SceneTarget");
        auto& f = chase(own);
        for (int b = 0; b < 5; ++b)
            f.targets[size_t(b)] =
                &scene().CreateGameObject("Bus" + std::to_string(b + 1)).transform();
        step();
        EXPECT_EQ(f.target, c.expected ? f.targets[size_t(c.expected - 1)] : &own.transform());
    }
}

TEST_F(Cameras, ChaseCameraTurnsWithTheDirectionOfTravel) {
    GameObject& bus = scene().CreateGameObject("Bus");
    auto& f = chase(bus);
    step();  // settles behind the bus, facing +Z
    // Creeping sideways under 1 m/s: the heading holds.
    for (int i = 0; i < 120; ++i) {
        bus.transform().translate({0.5f / 60.0f, 0, 0});
        step();
    }
    EXPECT_NEAR(f.wantedRotationAngle, 0.0f, 1e-3f);
    EXPECT_NEAR(heading(f.transform()), 0.0f, 5.0f);
    // Reversing at 4 m/s (nose still along +Z): the camera swings round to face the way the
    // bus goes and ends up in front of its nose.
    for (int i = 0; i < 60 * 6; ++i) {
        bus.transform().translate({0, 0, -4.0f / 60.0f});
        step();
    }
    EXPECT_NEAR(std::fabs(f.wantedRotationAngle), 180.0f, 1.0f);
    EXPECT_GT(f.transform().position().z, bus.transform().position().z + 5.0f);
    // Without followVelocity it goes back to the bus's own heading, behind it.
    f.followVelocity = false;
    for (int i = 0; i < 60 * 4; ++i) {
        bus.transform().translate({0, 0, -4.0f / 60.0f});
        step();
    }
    EXPECT_LT(f.transform().position().z, bus.transform().position().z - 5.0f);
}

TEST_F(Cameras, ChaseCameraStandsStillInAFrameWithoutGameTime) {
    GameObject& bus = scene().CreateGameObject("Bus");
    auto& f = chase(bus);
    for (int i = 0; i < 30; ++i) {
        bus.transform().translate({0, 0, 0.2f});
        step();
    }
    const Vec3 before = f.transform().position();
    eng().time().timeScale = 0.0f;  // paused: frames of zero game time
    bus.transform().translate({0, 0, 5.0f});
    step(5);
    EXPECT_EQ(f.transform().position(), before);
    eng().time().timeScale = 1.0f;
    step();
    for (float v : {f.currentVelocity.x, f.currentVelocity.z, f.wantedRotationAngle,
                    f.transform().position().x, f.transform().position().z})
        EXPECT_TRUE(std::isfinite(v));
}

TEST_F(Cameras, ViewSwitcherShowsOneNamedViewAndIgnoresOtherNames) {
    GameObject& holder = scene().CreateGameObject("Views");
    auto& c = holder.AddComponent<game::CameraController>();
    GameObject* views[4];
    const char* names[4] = {"CameraShed", "CameraTools", "CameraBridge", "CameraFences"};
    for (int i = 0; i < 4; ++i) views[i] = &scene().CreateGameObject(names[i]);
    c.CameraShed = views[0];
    c.CameraTools = views[1];
    c.CameraBridge = views[2];
    c.CameraFences = views[3];
    step();
    auto shown = [&] {
        std::string s;
        for (GameObject* v : views) s += v->activeSelf() ? "1" : "0";
        return s;
    };
    EXPECT_EQ(shown(), "1000") << "the shed view when the scene starts";
    const std::pair<const char*, const char*> cases[] = {
        {"camTools", "0100"}, {"camBridge", "0010"}, {"camFences", "0001"},
        {"camShed", "1000"},  {"camshed", "1000"},   {"", "1000"}};
    for (auto [name, expected] : cases) {
        SCOPED_TRACE(name);
        c.call("EnableCamera", std::string(name));
        EXPECT_EQ(shown(), expected);
    }
}

TEST_F(Cameras, MenuCameraGlidesATenthOfTheWayEachFrameOnlyOnceMounted) {
    GameObject& cam = scene().CreateGameObject("MenuCamera");
    auto& m = cam.AddComponent<game::MenuCamControl>();
    step(10);
    EXPECT_EQ(cam.transform().position(), Vec3(0)) << "no mount: it stays put";
    GameObject& mount = scene().CreateGameObject("Mount");
    mount.transform().setPosition({10, 0, 0});
    m.call("setMount", &mount);
    step();
    EXPECT_NEAR(cam.transform().position().x, 1.0f, 1e-4f);
    step();
    EXPECT_NEAR(cam.transform().position().x, 1.9f, 1e-4f);
    // A fixed share per frame: twice the frames in the same time get twice as far along.
    step(20, 1.0 / 120.0);
    EXPECT_NEAR(cam.transform().position().x, 10.0f - 8.1f * std::pow(0.9f, 20.0f), 1e-3f);
}

}  // namespace
