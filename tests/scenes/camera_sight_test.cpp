// The driving cameras with a real 12 m bus: against a wall and in a forest every view keeps a
// clear line of sight to the bus and stays above the ground, and the chase view keeps the
// whole bus above the speed dial on wide, 4:3 and phone screens.

#include <cmath>

#include "cockpit/vehicle_standard_input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/prefab_kit.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "scenes/bus_prefab.h"
#include "scenes/gameplay_hud.h"
#include "scenes/level_dialogs.h"
#include "scenes/level_environment.h"
#include "scenes/stop_hud.h"
#include "tests/support/headless_engine.h"
#include "tests/support/shipped_content.h"
#include "vehicle/vehicle_camera_rig.h"
#include "vehicle/vehicle_controller.h"
#include "world/sight_fade.h"
#include "world/stop_view_framing.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using Mode = engine::VehicleCameraRig::Mode;

namespace {

constexpr Mode kModes[] = {Mode::SmoothFollow, Mode::FixedView1, Mode::FixedView2, Mode::FixedView3,
                           Mode::Orbit};

class CameraSight : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("Sight", [](engine::Scene&) {});
        input().setScreenSize({1280, 720});
        GameObject& ground = scene().CreateGameObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().size = {600, 1, 600};
        bus =
            game::buildGameplayBus(scene(), testing_support::shippedBus(2));  // the 11.5 m city bus
        bus.root->GetComponent<engine::RigidBody>()->setConstraints(engine::kConstraintsNone);

        GameObject& inputObj = scene().CreateGameObject("Controls");
        auto& controls = inputObj.AddComponent<game::VehicleStandardInput>();
        controls.setEnabled(false);
        hud = game::buildGameplayHud(scene(), controls, controls);

        GameObject& cam = scene().CreateGameObject("Main Camera");
        camera = &cam.AddComponent<engine::Camera>();
        camera->fieldOfViewDeg = 55;
        rig = &cam.AddComponent<engine::VehicleCameraRig>();
        game::setUpCameraSight(scene(), *rig, hud.speedDial, hud.messageBand);
        rig->followVehicle(bus.root->transform());
        step();
    }
    engine::RigidBody* body() { return bus.root->GetComponent<engine::RigidBody>(); }
    /// Points on the bus the camera must see: the middle of its body and the point the
    /// views aim at.
    std::vector<Vec3> busPoints() {
        engine::Transform& t = bus.root->transform();
        return {t.transformPoint({0, 1.8f, 0}), rig->target->position()};
    }
    /// Every view, placed now: a fault message for each view that sees the bus through
    /// something solid or stands below the ground.
    std::vector<std::string> blockedViews() {
        std::vector<std::string> faults;
        auto& physics = scene().service<engine::PhysicsWorld>();
        for (Mode m : kModes) {
            rig->mode = m;
            step();
            const Vec3 eye = rig->transform().position();
            const std::string name = "view " + std::to_string(int(m));
            engine::RaycastHit down;
            if (physics.raycast(eye + Vec3(0, 60, 0), {0, -1, 0}, 200, down, body()) &&
                eye.y < down.point.y + 0.2f)
                faults.push_back(name + " below the ground");
            // A ray from inside a solid meets none of its faces: look for the eye in each box,
            // grown by the near clip (a box that close is cut open on screen).
            for (engine::BoxCollider* box : scene().FindObjectsOfType<engine::BoxCollider>()) {
                if (box->isTrigger ||
                    box->gameObject().GetComponentInParent<engine::RigidBody>() == body())
                    continue;
                const Vec3 local = box->transform().inverseTransformPoint(eye) - box->center;
                const Vec3 half = box->size * 0.5f + Vec3(camera->nearClip);
                if (glm::all(glm::lessThan(glm::abs(local), half)))
                    faults.push_back(name + " inside " + box->gameObject().name());
            }
            for (const Vec3& p : busPoints()) {
                engine::RaycastHit hit;
                const Vec3 d = p - eye;
                if (physics.raycast(eye, d, glm::length(d), hit, body()))
                    faults.push_back(name + " blocked by " +
                                     (hit.gameObject ? hit.gameObject->name() : "?"));
            }
        }
        rig->mode = Mode::SmoothFollow;
        return faults;
    }
    /// Drives with `throttle` (negative: backwards) and `steer` for `seconds`, checking every
    /// view every half second.
    void driveAndLook(float throttle, float steer, float seconds) {
        for (int i = 0; i < int(seconds * 2); ++i) {
            bus.vehicle->setInputs(steer, throttle, 0, 0);
            step(30);
            for (const std::string& f : blockedViews())
                ADD_FAILURE() << f << " at " << eng().time().time << " s";
        }
    }
    GameObject& post(Vec3 at, Vec3 size, const char* name) {
        GameObject& g = scene().CreateGameObject(name);
        g.transform().setPosition(at + Vec3(0, size.y * 0.5f, 0));
        g.AddComponent<engine::BoxCollider>().size = size;
        return g;
    }

    game::BusParts bus;
    game::GameplayHud hud;
    engine::Camera* camera = nullptr;
    engine::VehicleCameraRig* rig = nullptr;
};

TEST_F(CameraSight, BackingIntoAWallKeepsEveryViewOnTheBus) {
    // A wall 4 m behind the rear bumper, across the whole road.
    post({0, 0, -10.0f}, {40, 6, 1}, "Wall");
    driveAndLook(-0.5f, 0.0f, 6.0f);
    EXPECT_LT(bus.root->transform().position().z, -2.0f) << "the bus reached the wall";
}

TEST_F(CameraSight, DrivingIntoAForestKeepsEveryViewOnTheBus) {
    // Trunks every 5 m around and ahead of the bus, a road's width left clear at the start.
    int n = 0;
    for (float x = -30; x <= 30; x += 5)
        for (float z = -30; z <= 60; z += 5) {
            if (std::fabs(x) < 4 && z < 12 && z > -12) continue;
            post({x + (int(z) % 2 ? 1.5f : 0.0f), 0, z}, {0.6f, 8, 0.6f},
                 ("Trunk" + std::to_string(n++)).c_str());
        }
    driveAndLook(0.6f, 0.3f, 8.0f);
    driveAndLook(-0.5f, -0.4f, 4.0f);
}

TEST_F(CameraSight, NoseAgainstATreeKeepsEveryViewOutOfItsTrunk) {
    // A trunk right in front of the bumper, the bus rolling gently into it; the views at the
    // front of the bus stand where the trunk is.
    post({0.3f, 0, 6.3f}, {0.7f, 8, 0.7f}, "Trunk");
    driveAndLook(0.15f, 0.0f, 3.0f);
    EXPECT_GT(bus.root->transform().position().z, -0.5f);
}

TEST_F(CameraSight, ChaseViewKeepsTheBusAboveTheSpeedDial) {
    const Vec2 screens[] = {{1280, 720}, {1024, 768}, {2340, 1080}, {1080, 2340}};
    for (Vec2 screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        input().setScreenSize(screen);
        step(30);
        // The dial's top edge in window pixels.
        engine::UiNode dial;
        ASSERT_TRUE(hud.speedDial->gameObject().GetComponent<engine::RectTransform>()->computeNode(
            screen, dial));
        const float dialTop = dial.screenPoint({dial.min.x, dial.max.y}).y;
        const float dialLeft = dial.screenPoint(dial.min).x;
        const float dialRight = dial.screenPoint(dial.max).x;
        // Every corner of the bus body is on screen and none falls in the dial's box.
        engine::Transform& t = bus.root->transform();
        int behindDial = 0;
        for (int i = 0; i < 8; ++i) {
            const Vec3 local(i & 1 ? 1.25f : -1.25f, i & 2 ? 3.3f : 0.6f, i & 4 ? 5.75f : -5.75f);
            const Vec3 p = camera->worldToScreenPoint(t.transformPoint(local), screen);
            EXPECT_GT(p.z, 0.0f);
            EXPECT_GE(p.x, 0.0f);
            EXPECT_LE(p.x, screen.x);
            EXPECT_GE(p.y, 0.0f);
            if (p.y > dialTop && p.x > dialLeft && p.x < dialRight) ++behindDial;
        }
        EXPECT_EQ(behindDial, 0);
    }
}

}  // namespace

namespace {

/// Metres from the followed point to the camera, measured flat.
float flatDistance(const engine::VehicleCameraRig& rig) {
    Vec3 d = rig.transform().position() - rig.target->position();
    d.y = 0;
    return glm::length(d);
}

// The framing fits the bus at its rest view and scales whatever the zones set by the same
// amount: a camera zone's 8 m still brings the camera nearer than the rest view's 9.28 m, and
// a power zone's 15 m sends it farther, in the same proportion.
TEST_F(CameraSight, ZoneDistancesMoveTheFramedChaseViewTheirWay) {
    const Vec2 screens[] = {{1280, 720}, {1024, 768}, {2400, 1080}};
    for (Vec2 screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        input().setScreenSize(screen);
        rig->distance = 9.28f, rig->height = 5.3f;
        step(240);
        const float rest = flatDistance(*rig);
        EXPECT_GT(rig->framingScale(), 1.0f) << "the rest view alone leaves the bus half cut off";
        const struct {
            const char* zone;
            float distance, height;
        } zones[] = {{"camera zone", 8.0f, 11.0f}, {"power zone", 15.0f, 3.0f}};
        for (const auto& z : zones) {
            SCOPED_TRACE(z.zone);
            rig->distance = z.distance, rig->height = z.height;
            step(240);
            EXPECT_NEAR(flatDistance(*rig) / rest, z.distance / 9.28f, 0.02f);
        }
    }
}

/// A window-pixel rectangle.
struct ScreenRect {
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    bool empty() const { return lo.x > hi.x; }
    void add(Vec2 p) { lo = glm::min(lo, p), hi = glm::max(hi, p); }
    bool overlaps(const ScreenRect& o) const {
        return !empty() && !o.empty() && lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y &&
               o.lo.y < hi.y;
    }
};

ScreenRect uiRect(const GameObject& g, Vec2 screen) {
    ScreenRect r;
    engine::UiNode node;
    if (g.GetComponent<engine::RectTransform>()->computeNode(screen, node))
        for (Vec2 c :
             {node.min, node.max, Vec2(node.min.x, node.max.y), Vec2(node.max.x, node.min.y)})
            r.add(node.screenPoint(c));
    return r;
}

// The messages of a level (reward, crash warning, parking gauge, key hint, the result
// banners) and the speedometer never sit on the bus in any view that shows it from outside,
// on wide, 4:3 and long phone screens.
TEST_F(CameraSight, MessagesAndTheSpeedometerNeverCoverTheBus) {
    const game::StopHud stops = game::buildStopHud(scene(), *hud.canvas);
    const game::LevelDialogs dialogs = game::buildLevelDialogs(scene(), hud, {180}, 1);
    const std::vector<std::pair<const char*, GameObject*>> panels = {
        {"reward", stops.plusPoint},
        {"crash warning", stops.crashBox},
        {"parking gauge", &stops.parkingGauge->gameObject()},
        {"key hint", hud.keyHint},
        {"level failed", &dialogs.failBanner->gameObject()},
        {"level complete", &dialogs.completeBanner->gameObject()},
        {"speedometer", &hud.speedDial->gameObject()},
        {"brake meter", &hud.brakeSlider->gameObject()},
    };
    // The bus's body in its own frame: the bounds of its solid boxes.
    engine::Transform& t = bus.root->transform();
    Vec3 lo(1e9f), hi(-1e9f);
    std::vector<engine::BoxCollider*> boxes;
    bus.root->GetComponentsInChildren(boxes, true);
    for (const engine::BoxCollider* b : boxes)
        if (!b->isTrigger)
            for (float sx : {-0.5f, 0.5f})
                for (float sy : {-0.5f, 0.5f})
                    for (float sz : {-0.5f, 0.5f}) {
                        const Vec3 p = t.inverseTransformPoint(
                            b->transform().transformPoint(b->center + Vec3(sx, sy, sz) * b->size));
                        lo = glm::min(lo, p), hi = glm::max(hi, p);
                    }
    ASSERT_LT(lo.z, hi.z);
    // Points all over the bus's surface, those in front of `lens`: none may lie under a panel.
    auto expectClear = [&](const engine::Camera& lens, Vec2 screen) {
        const int n = 24;
        std::vector<Vec2> onScreen;
        for (int axis = 0; axis < 3; ++axis)
            for (float side : {0.0f, 1.0f})
                for (int i = 0; i <= n; ++i)
                    for (int j = 0; j <= n; ++j) {
                        Vec3 f;
                        f[axis] = side;
                        f[(axis + 1) % 3] = float(i) / n;
                        f[(axis + 2) % 3] = float(j) / n;
                        const Vec3 p =
                            lens.worldToScreenPoint(t.transformPoint(lo + (hi - lo) * f), screen);
                        if (p.z > lens.nearClip) onScreen.push_back(Vec2(p));
                    }
        for (const auto& [what, g] : panels) {
            const ScreenRect r = uiRect(*g, screen);
            int under = 0;
            for (Vec2 p : onScreen)
                if (p.x > r.lo.x && p.x < r.hi.x && p.y > r.lo.y && p.y < r.hi.y) ++under;
            EXPECT_EQ(under, 0) << what << " covers the bus";
        }
    };
    // A stop's view as a level places it: 12 m beside the bus, 4.5 m up, on its middle.
    GameObject& stopView = scene().CreateGameObject("ParkingCamera");
    auto& stopLens = stopView.AddComponent<engine::Camera>();
    stopLens.fieldOfViewDeg = 55;
    const Vec3 stopEye = t.transformPoint({12, 4.5f, 3});
    stopView.transform().setPositionAndRotation(
        stopEye, engine::lookRotation(t.transformPoint({0, 1.5f, 0}) - stopEye));
    auto& stopFraming = stopView.AddComponent<game::StopViewFraming>();
    stopFraming.area = &t;
    stopFraming.areaCentre = (lo + hi) * 0.5f;
    stopFraming.areaHalfSize = (hi - lo) * 0.5f;
    stopFraming.coveredTop = game::hudCoveredTop(hud.messageBand);
    stopFraming.coveredBottom = game::hudCoveredBottom(hud.speedDial);

    const Vec2 screens[] = {{1280, 720}, {1024, 768}, {2400, 1080}};
    for (Vec2 screen : screens) {
        input().setScreenSize(screen);
        for (Mode m : kModes) {
            SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y << " view " << int(m));
            rig->mode = m;
            step(150);
            const Vec3 eye = t.inverseTransformPoint(rig->transform().position());
            if (glm::all(glm::greaterThan(eye, lo)) && glm::all(glm::lessThan(eye, hi)))
                continue;  // from the cab: the bus is all round the camera
            expectClear(*camera, screen);
        }
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y << " stop view");
        expectClear(stopLens, screen);
    }
    rig->mode = Mode::SmoothFollow;
}

// A crown of leaves has no solid to stop the camera: standing between the camera and the bus,
// or round the camera itself, it is drawn see-through, and whole again once out of the way.
// The ground and the bus itself never fade.
TEST_F(CameraSight, LeavesInTheWayAreSeenThrough) {
    auto* fade = rig->gameObject().GetComponent<game::SightFade>();
    ASSERT_NE(fade, nullptr);
    auto leaves = engine::Material::make("leaves", {0.1f, 0.4f, 0.1f, 1});
    GameObject& crown =
        engine::prefab_kit::meshObject(scene(), "Crown", engine::mesh_kit::box({3, 3, 3}), leaves);
    auto& crownDraw = *crown.GetComponent<engine::MeshRenderer>();
    GameObject& ground = engine::prefab_kit::meshObject(scene(), "GroundMesh",
                                                        engine::mesh_kit::plane(600, 600), leaves);
    auto& groundDraw = *ground.GetComponent<engine::MeshRenderer>();
    std::vector<engine::MeshRenderer*> busDraws;
    bus.root->GetComponentsInChildren(busDraws, true);
    ASSERT_FALSE(busDraws.empty());
    step(60);
    const Vec3 eye = rig->transform().position();
    const struct {
        const char* where;
        Vec3 at;
        bool faded;
    } cases[] = {
        {"between the camera and the bus", (eye + rig->target->position()) * 0.5f, true},
        {"round the camera", eye, true},
        {"off to the side", eye + Vec3(30, 0, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        crown.transform().setPosition(c.at);
        step();
        EXPECT_EQ(fade->isFaded(crownDraw), c.faded);
        EXPECT_EQ(crownDraw.material->transparent, c.faded);
        EXPECT_EQ(crownDraw.material->color().w < 1.0f, c.faded);
        EXPECT_EQ(crownDraw.material == leaves, !c.faded) << "the crown's own material back";
        EXPECT_FALSE(fade->isFaded(groundDraw));
        for (engine::MeshRenderer* r : busDraws) EXPECT_FALSE(fade->isFaded(*r));
    }
}

}  // namespace
