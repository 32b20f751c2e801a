// Screen points to world rays and back, for perspective and orthographic cameras, turned
// cameras and cameras drawing into part of the window.

#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "tests/support/headless_engine.h"

namespace {

using engine::Vec2;
using engine::Vec3;

class CameraRay : public testing_support::HeadlessEngine {
protected:
    engine::Camera& makeCamera(Vec3 pos, Vec3 eulerDeg) {
        engine::Camera* cam = nullptr;
        loadScene("Cam", [&](engine::Scene& s) {
            auto& g = s.CreateGameObject("Main Camera");
            g.transform().setPosition(pos);
            g.transform().setEulerAngles(eulerDeg);
            cam = &g.AddComponent<engine::Camera>();
        });
        return *cam;
    }
    static void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
        EXPECT_NEAR(a.x, b.x, tol);
        EXPECT_NEAR(a.y, b.y, tol);
        EXPECT_NEAR(a.z, b.z, tol);
    }
};

TEST_F(CameraRay, PerspectiveRaysFanOutByTheFieldOfView) {
    auto& cam = makeCamera({1, 2, 3}, {0, 0, 0});
    cam.fieldOfViewDeg = 90;
    const Vec2 screen(200, 100);
    const float t = 1.0f;  // tan(45 degrees)
    struct {
        Vec2 point;
        Vec3 direction;
    } cases[] = {
        {{100, 50}, {0, 0, 1}},                     // centre: straight ahead
        {{100, 0}, glm::normalize(Vec3(0, t, 1))},  // top edge: half the vertical field up
        {{100, 100}, glm::normalize(Vec3(0, -t, 1))},
        {{200, 50}, glm::normalize(Vec3(2 * t, 0, 1))},  // right edge: aspect 2 wider
        {{0, 0}, glm::normalize(Vec3(-2 * t, t, 1))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.point.x << "," << c.point.y);
        const engine::Ray r = cam.screenPointToRay(c.point, screen);
        expectNear(r.direction, c.direction);
        // The ray starts on the near plane, on the line through the camera.
        expectNear(r.origin, Vec3(1, 2, 3) + c.direction * (cam.nearClip / c.direction.z), 1e-3f);
    }
}

TEST_F(CameraRay, TurnedCameraLooksAlongItsForward) {
    // Heading 90 degrees: +Z forward turns to +X (right), screen right turns to -Z.
    auto& cam = makeCamera({0, 0, 0}, {0, 90, 0});
    const Vec2 screen(100, 100);
    expectNear(cam.screenPointToRay({50, 50}, screen).direction, {1, 0, 0});
    EXPECT_LT(cam.screenPointToRay({100, 50}, screen).direction.z, -0.1f);
    // Pitch 30 degrees down.
    auto& down = makeCamera({0, 5, 0}, {30, 0, 0});
    const Vec3 d = down.screenPointToRay({50, 50}, screen).direction;
    EXPECT_NEAR(d.y, -0.5f, 1e-4);
    EXPECT_GT(d.z, 0.8f);
}

TEST_F(CameraRay, OrthographicRaysAreParallelAndOffsetBySize) {
    auto& cam = makeCamera({0, 10, 0}, {90, 0, 0});  // looking straight down
    cam.projection = engine::Camera::Projection::Orthographic;
    cam.orthographicSize = 4;
    const Vec2 screen(100, 100);
    const engine::Ray centre = cam.screenPointToRay({50, 50}, screen);
    const engine::Ray top = cam.screenPointToRay({50, 0}, screen);
    expectNear(centre.direction, {0, -1, 0});
    expectNear(top.direction, {0, -1, 0});
    // Screen up is world +Z for a camera pitched down from +Z forward.
    EXPECT_NEAR(top.origin.z - centre.origin.z, 4.0f, 1e-3);
    EXPECT_NEAR(centre.origin.x, 0.0f, 1e-4);
}

TEST_F(CameraRay, ViewportRectAndProjectionRoundTrip) {
    auto& cam = makeCamera({0, 1, -10}, {10, 20, 0});
    cam.rect = {0.5f, 0, 0.5f, 1};  // right half of the window
    const Vec2 screen(400, 200);
    // The centre of the right half looks straight along the camera's forward.
    expectNear(cam.screenPointToRay({300, 100}, screen).direction, cam.transform().forward());
    for (Vec2 p : {Vec2(210, 10), Vec2(390, 190), Vec2(300, 60)}) {
        SCOPED_TRACE(testing::Message() << "point " << p.x << "," << p.y);
        const engine::Ray r = cam.screenPointToRay(p, screen);
        const Vec3 back = cam.worldToScreenPoint(r.at(25), screen);
        EXPECT_NEAR(back.x, p.x, 1e-2);
        EXPECT_NEAR(back.y, p.y, 1e-2);
        EXPECT_GT(back.z, 0.0f);
    }
}

}  // namespace
