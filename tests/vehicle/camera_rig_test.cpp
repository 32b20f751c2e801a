// The driving camera: the chase view behind a moving bus, the fixed driver views, the orbit
// view under drag and zoom, the ground clamp, and switching the rig off.

#include <cmath>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "tests/support/headless_engine.h"
#include "vehicle/vehicle_camera_rig.h"

using engine::GameObject;
using engine::Quat;
using engine::Transform;
using engine::Vec3;
using engine::VehicleCameraRig;
using Mode = engine::VehicleCameraRig::Mode;

namespace {

Quat heading(float deg) {
    return glm::angleAxis(glm::radians(deg), engine::kUp);
}

/// Drives its object forward at a steady speed and turn rate.
struct Drive : engine::Component {
    float speed = 0;    // m/s
    float turnDeg = 0;  // degrees per second
    void Update() override {
        const float dt = time().deltaTime;
        transform().rotate({0, turnDeg * dt, 0});
        transform().translate(transform().forward() * speed * dt);
    }
};

/// Moves the rig's follow distance and height towards targets every frame, as the camera
/// zones do.
struct ZoneDrift : engine::Component {
    VehicleCameraRig* rig = nullptr;
    float distanceTarget = 0, heightTarget = 0, rate = 0;  // m, m, m/s
    void Update() override {
        const float step = rate * time().deltaTime;
        rig->distance = engine::moveTowards(rig->distance, distanceTarget, step);
        rig->height = engine::moveTowards(rig->height, heightTarget, step);
    }
};

class CameraRig : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("Rig", [](engine::Scene&) {});
        bus = &scene().CreateGameObject("Bus");
        bus->transform().setPosition({0, 2, 0});
        camera = &scene().CreateGameObject("Main Camera");
        camera->transform().setPosition({100, 100, 100});
        rig = &camera->AddComponent<VehicleCameraRig>();
        rig->target = &bus->transform();
    }

    Vec3 cameraPos() const { return camera->transform().position(); }
    /// Where the chase view settles: straight behind the bus at distance, height above it.
    Vec3 chasePose() const {
        const Transform& t = bus->transform();
        Vec3 flat = t.forward();
        flat.y = 0;
        return t.position() - glm::normalize(flat) * rig->distance + engine::kUp * rig->height;
    }
    /// Where the orbit view stands at `pitchDeg` above the horizon, `yawDeg` round from behind.
    Vec3 orbitPose(float yawDeg, float pitchDeg, float dist) const {
        const Transform& t = bus->transform();
        const Vec3 centre = t.position() + engine::kUp * rig->orbitCentreHeight;
        const float h = glm::degrees(std::atan2(t.forward().x, t.forward().z)) + yawDeg;
        const Vec3 back = heading(h) * Vec3(0, 0, -1);
        const float p = glm::radians(pitchDeg);
        return centre + back * (dist * std::cos(p)) + engine::kUp * (dist * std::sin(p));
    }
    /// Cosine of the angle between the camera's view and the direction to `point`.
    float aimsAt(const Vec3& point) const {
        return glm::dot(camera->transform().forward(), glm::normalize(point - cameraPos()));
    }
    /// Degrees above the horizon of the camera seen from the orbit centre.
    float orbitElevation() const {
        const Vec3 d =
            cameraPos() - (bus->transform().position() + engine::kUp * rig->orbitCentreHeight);
        return glm::degrees(std::asin(d.y / glm::length(d)));
    }
    float orbitRange() const {
        return glm::length(cameraPos() -
                           (bus->transform().position() + engine::kUp * rig->orbitCentreHeight));
    }

    GameObject* bus = nullptr;
    GameObject* camera = nullptr;
    VehicleCameraRig* rig = nullptr;
};

TEST_F(CameraRig, ChaseViewSettlesBehindAndAboveAMovingBus) {
    step();  // the first frame with a target starts straight behind it
    EXPECT_LT(glm::distance(cameraPos(), chasePose()), 1e-3f);

    // The bus swings round to face +x and drives off: the camera lags, then settles behind.
    bus->transform().setRotation(heading(90));
    bus->AddComponent<Drive>().speed = 10;
    step(2);
    EXPECT_GT(glm::distance(cameraPos(), chasePose()), 2.0f) << "the heading is damped";
    int frames = 0;
    while (glm::distance(cameraPos(), chasePose()) > 0.05f) {
        ASSERT_LT(++frames, 600) << "chase view never settled behind the bus";
        step();
    }
    const Vec3 lookPoint = bus->transform().position() + engine::kUp * (rig->height * 0.5f);
    EXPECT_GT(aimsAt(lookPoint), 0.9999f);

    // A higher camera is approached gradually, not jumped to.
    const float before = cameraPos().y;
    rig->height = 11;
    step();
    EXPECT_GT(cameraPos().y, before + 0.01f);
    EXPECT_LT(cameraPos().y, bus->transform().position().y + 11 - 1.0f);
    frames = 0;
    while (std::fabs(cameraPos().y - (bus->transform().position().y + 11)) > 0.05f) {
        ASSERT_LT(++frames, 600) << "chase view never reached its new height";
        step();
    }
}

TEST_F(CameraRig, ChaseViewSwingsTheShortWayRound) {
    // Headings either side of due south: 20 degrees apart, not 340.
    for (const auto& [from, to] : {std::pair{170.0f, -170.0f}, std::pair{-170.0f, 170.0f}}) {
        SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
        bus->transform().setRotation(heading(from));
        rig->ResetFollow();
        bus->transform().setRotation(heading(to));
        int frames = 0;
        float bearing = from;
        while (std::fabs(std::remainder(bearing - to, 360.0f)) > 0.05f) {
            ASSERT_LT(++frames, 600) << "never settled behind the bus";
            step();
            const Vec3 d = bus->transform().position() - cameraPos();
            const float now = glm::degrees(std::atan2(d.x, d.z));
            ASSERT_LE(std::fabs(std::remainder(now - from, 360.0f)), 20.05f)
                << "swung past the bus's heading, the long way";
            bearing = now;
        }
    }
}

TEST_F(CameraRig, FollowValuesWrittenEachFrameAreUsedThatFrame) {
    step();
    auto& drive = bus->AddComponent<Drive>();
    auto& drift = bus->AddComponent<ZoneDrift>();
    drift.rig = rig;
    drift.distanceTarget = 15, drift.heightTarget = 3, drift.rate = 2;
    drive.speed = 6, drive.turnDeg = 10;
    int frames = 0;
    while (rig->distance < 15 || rig->height > 3) {
        ASSERT_LT(++frames, 60 * 20) << "follow values never reached their targets";
        step();
        Vec3 offset = cameraPos() - bus->transform().position();
        offset.y = 0;
        ASSERT_NEAR(glm::length(offset), rig->distance, 1e-3f) << "frame " << frames;
    }
    // The height trails the written value at its damping, then catches up.
    frames = 0;
    while (std::fabs(cameraPos().y - (bus->transform().position().y + 3)) > 0.05f) {
        ASSERT_LT(++frames, 600) << "camera never came down to the written height";
        step();
    }
}

TEST_F(CameraRig, DisabledRigLeavesTheCameraWhereItIs) {
    step();
    rig->setEnabled(false);
    const Vec3 parked = cameraPos();
    const Quat facing = camera->transform().rotation();
    bus->transform().setPositionAndRotation({40, 0, -30}, heading(135));
    step(30);
    rig->ResetFollow();  // the level setup may reset a switched-off rig...
    bus->transform().setPositionAndRotation({-60, 5, 80}, heading(45));  // ...then move the bus
    step(30);
    EXPECT_EQ(cameraPos(), parked);
    EXPECT_GT(std::fabs(glm::dot(camera->transform().rotation(), facing)), 0.99999f);

    rig->setEnabled(true);
    step();
    EXPECT_LT(glm::distance(cameraPos(), chasePose()), 1e-3f)
        << "reset while off: back on, it starts straight behind where the bus is now";
}

TEST_F(CameraRig, EachViewModeTakesItsOwnPose) {
    // Three driver views riding on the bus, each with its own place and direction.
    std::array<GameObject*, 3> views{};
    for (int i = 0; i < 3; ++i) {
        views[size_t(i)] = &scene().CreateGameObject("view" + std::to_string(i), &bus->transform());
        views[size_t(i)]->transform().setLocalPosition(
            {float(i) - 1, 2.5f, 3.0f - 4.0f * float(i)});
        views[size_t(i)]->transform().setLocalRotation(heading(60.0f * float(i)));
        rig->anchors[size_t(i)] = &views[size_t(i)]->transform();
    }
    struct Case {
        int modeIndex;    // position in the level setup's list of views
        int anchor;       // driver view expected, -1 for none
        bool dropAnchor;  // that view's anchor is missing
    };
    const Case cases[] = {
        {0, 0, false},  {1, 1, false}, {2, 2, false}, {3, -1, false},  // chase
        {4, -1, false},                                                // orbit
        {1, -1, true},                                                 // no driver view: chase
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.modeIndex) +
                     (c.dropAnchor ? " without anchor" : ""));
        for (int i = 0; i < 3; ++i) rig->anchors[size_t(i)] = &views[size_t(i)]->transform();
        if (c.dropAnchor) rig->anchors[size_t(c.modeIndex)] = nullptr;
        bus->transform().setPositionAndRotation({5, 1, 5}, heading(30));
        rig->mode = Mode(c.modeIndex);
        rig->ResetFollow();
        // The bus moves on; the view keeps up with it.
        bus->transform().setPositionAndRotation({12, 1.5f, 9}, heading(30));
        step();
        if (c.anchor >= 0) {
            const Transform& a = views[size_t(c.anchor)]->transform();
            EXPECT_LT(glm::distance(cameraPos(), a.position()), 1e-4f);
            EXPECT_GT(std::fabs(glm::dot(camera->transform().rotation(), a.rotation())), 0.99999f);
        } else if (Mode(c.modeIndex) == Mode::Orbit) {
            EXPECT_LT(glm::distance(cameraPos(),
                                    orbitPose(0, rig->orbitRestVerticalAngle, rig->orbitDistance)),
                      1e-3f);
        } else {
            // Height lags one damped frame behind the half-metre the bus rose.
            Vec3 flatCam = cameraPos(), flatWant = chasePose();
            flatCam.y = flatWant.y = 0;
            EXPECT_LT(glm::distance(flatCam, flatWant), 1e-3f);
            EXPECT_NEAR(cameraPos().y, chasePose().y, 0.5f);
        }
    }
}

TEST_F(CameraRig, ResetFollowSnapsBehindTheBussNewPose) {
    step(10);
    bus->transform().setPositionAndRotation({50, 10, 50}, heading(180));
    step();
    EXPECT_GT(glm::distance(cameraPos(), chasePose()), 1.0f) << "without a reset it swings round";

    // The reset is callable by name, as the level setup's calls are.
    ASSERT_EQ(camera->SendMessage("ResetFollow"), 1);
    EXPECT_LT(glm::distance(cameraPos(), chasePose()), 1e-3f) << "at once, before the next frame";
    step(5);
    EXPECT_LT(glm::distance(cameraPos(), chasePose()), 1e-3f);
}

TEST_F(CameraRig, OrbitTurnsAndTiltsUnderADragWithinItsLimits) {
    rig->mode = Mode::Orbit;
    rig->orbitMinVerticalAngle = 5;
    rig->orbitMaxVerticalAngle = 70;
    bus->transform().setRotation(heading(40));
    step();
    EXPECT_LT(glm::distance(cameraPos(), orbitPose(0, 20, rig->orbitDistance)), 1e-3f);

    touch(1, {600, 300});
    step();
    drag(1, {700, 300});  // 100 px right: 30 degrees round
    step();
    EXPECT_LT(glm::distance(cameraPos(), orbitPose(30, 20, rig->orbitDistance)), 1e-3f);

    drag(1, {700, 0});  // far up: down to the lowest angle, never below
    step();
    EXPECT_NEAR(orbitElevation(), 5, 1e-2f);
    drag(1, {700, 2000});  // far down: up to the highest angle
    step();
    EXPECT_NEAR(orbitElevation(), 70, 1e-2f);
    lift(1, {700, 2000});
    step();

    // Zoom: the wheel far in stops at the closest distance; two fingers spreading halve it.
    input().addScroll(100);
    step();
    EXPECT_NEAR(orbitRange(), rig->orbitMinDistance, 1e-3f);
    rig->orbitMinDistance = 2;
    input().addScroll(-20);  // back out 20 m
    step();
    EXPECT_NEAR(orbitRange(), 24, 1e-3f);
    touch(1, {500, 300});
    touch(2, {700, 300});
    step();
    drag(2, {900, 300});
    step();
    EXPECT_NEAR(orbitRange(), 12, 1e-3f);
    EXPECT_NEAR(orbitElevation(), 70, 1e-2f) << "a pinch does not tilt";
}

TEST_F(CameraRig, OrbitEasesBackBehindTheBusAfterADrag) {
    rig->mode = Mode::Orbit;
    step();
    touch(1, {600, 300});
    step();
    drag(1, {900, 500});
    step();
    lift(1, {900, 500});
    step();
    const Vec3 dragged = cameraPos();
    ASSERT_GT(glm::distance(dragged, orbitPose(0, 20, rig->orbitDistance)), 3.0f);
    advance(rig->orbitEaseBackDelay - 0.2);
    EXPECT_LT(glm::distance(cameraPos(), dragged), 1e-3f) << "holds still for a moment";
    int frames = 0;
    while (glm::distance(cameraPos(), orbitPose(0, 20, rig->orbitDistance)) > 0.05f) {
        ASSERT_LT(++frames, 60 * 10) << "orbit view never came back behind the bus";
        step();
    }

    // Leaving the orbit mid-drag and coming back opens it at rest again.
    touch(1, {600, 300});
    step();
    drag(1, {400, 200});
    step();
    rig->mode = Mode::SmoothFollow;
    step();
    rig->mode = Mode::Orbit;
    step();
    EXPECT_LT(glm::distance(cameraPos(), orbitPose(0, 20, rig->orbitDistance)), 1e-3f);
}

TEST_F(CameraRig, OrbitIgnoresPressesTheUiClaims) {
    rig->mode = Mode::Orbit;
    // The left half of the screen holds the pedals and the wheel.
    rig->acceptPointer = [](const engine::Pointer& p) { return p.position.x > 640; };
    step();
    const Vec3 rest = cameraPos();
    touch(1, {300, 300});
    step();
    drag(1, {900, 300});  // a finger that began on a pedal slides over: still not a drag
    step();
    EXPECT_LT(glm::distance(cameraPos(), rest), 1e-4f);
    touch(2, {900, 300});
    step();
    drag(2, {1000, 300});
    step();
    EXPECT_NEAR(rig->orbitYawOffset(), 30, 1e-3f);
}

TEST_F(CameraRig, GroundClampKeepsTheCameraAboveTheGround) {
    using Ground = std::function<std::optional<float>(Vec3)>;
    struct Case {
        const char* name;
        Mode mode;
        Ground ground;
        float expectedY;  // bus at y 2, chase height 5.3, margin 0.5
    };
    const float orbitY = 2 + 1.5f + 9.28f * std::sin(glm::radians(20.0f));
    const Case cases[] = {
        {"no ground query", Mode::SmoothFollow, nullptr, 7.3f},
        {"ground well below", Mode::SmoothFollow, [](Vec3) { return std::optional(0.0f); }, 7.3f},
        {"no ground under the camera", Mode::SmoothFollow,
         [](Vec3) { return std::optional<float>(); }, 7.3f},
        {"hill behind the bus", Mode::SmoothFollow,
         [](Vec3 p) { return std::optional(p.z < -5 ? 12.0f : 0.0f); }, 12.5f},
        {"orbit under a ledge", Mode::Orbit, [](Vec3) { return std::optional(10.0f); }, 10.5f},
        {"orbit on open ground", Mode::Orbit, [](Vec3) { return std::optional(0.0f); }, orbitY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig->mode = c.mode;
        rig->groundHeight = c.ground;
        rig->ResetFollow();
        step(3);
        EXPECT_NEAR(cameraPos().y, c.expectedY, 1e-3f);
        const Vec3 aim = c.mode == Mode::Orbit
                             ? bus->transform().position() + engine::kUp * rig->orbitCentreHeight
                             : bus->transform().position() + engine::kUp * (rig->height * 0.5f);
        EXPECT_GT(aimsAt(aim), 0.9999f) << "a clamped camera still looks at the bus";
    }
}

}  // namespace

namespace {

// A target that turns non-finite never makes the camera non-finite: the camera stays at its
// last good pose (one log line) and follows again once the target is finite.
TEST_F(CameraRig, NonFiniteTargetLeavesTheCameraAtItsLastGoodPose) {
    int warnings = 0;
    const engine::LogSink previous =
        engine::setLogSink([&](engine::LogLevel l, std::string_view tag, std::string_view) {
            if (l == engine::LogLevel::Warn && tag == "camera") ++warnings;
        });
    step(10);
    const Vec3 good = cameraPos();
    bus->transform().setPosition({std::numeric_limits<float>::quiet_NaN(), 2, 0});
    step(3);
    const Vec3 p = cameraPos();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_LT(glm::distance(p, good), 1e-3f);
    const engine::Quat q = camera->transform().rotation();
    EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x));
    EXPECT_EQ(warnings, 1);

    bus->transform().setPosition({30, 2, 0});
    for (int frames = 0; glm::distance(cameraPos(), chasePose()) > 0.05f; ++frames) {
        ASSERT_LT(frames, 600) << "the camera never followed again";
        step();
    }
    engine::setLogSink(previous);
}

}  // namespace
