// The reset button on a road with a tree and a rock: righted where it stands when that is clear
// and on the road; against the tree, off the road, or with the nearest stretch of road blocked,
// put back on the route behind, facing along it, clear of every collider.

#include "level/reset_on_road.h"

#include <algorithm>
#include <cmath>

#include "cockpit/vehicle_standard_input.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "scenes/bus_prefab.h"
#include "tests/support/flat_ground.h"
#include "tests/support/headless_engine.h"
#include "tests/support/shipped_content.h"
#include "vehicle/vehicle_controller.h"

using engine::Quat;
using engine::Vec3;

namespace {

constexpr double kStep = 0.02;

class ResetOnRoadTest : public testing_support::HeadlessEngine {
protected:
    /// A straight road from the origin 200 m along +Z, a tree beside it at z 50 and a rock
    /// across it at z 120; the city bus on the road with the reset button wired.
    void build() {
        loadScene("Road", [](engine::Scene&) {});
        testing_support::addFlatGround(scene(), {.widthM = 400, .lengthM = 400});
        solid("Tree", {2.5f, 3, 50}, {1, 6, 1});
        solid("Rock", {0, 1, 120}, {5, 2, 4});
        bus = game::buildGameplayBus(scene(), testing_support::shippedBus(2));
        bus.root->GetComponent<engine::RigidBody>()->setConstraints(engine::kConstraintsNone);
        auto& road = bus.root->AddComponent<game::ResetOnRoad>();
        road.route = {{0, 0, 0}, {0, 0, 100}, {0, 0, 200}};
        engine::GameObject& mgr = scene().CreateGameObject("VehicleManager");
        controls = &mgr.AddComponent<game::VehicleStandardInput>();
        controls->target = bus.vehicle;
        step(1, kStep);
    }
    void solid(const char* name, Vec3 centre, Vec3 size) {
        engine::GameObject& g = scene().CreateGameObject(name);
        g.transform().setPosition(centre);
        g.AddComponent<engine::BoxCollider>().size = size;
    }
    /// The bus driven along the road to `cameZ`, then stood at `at` turned `headingDeg`, then
    /// the reset button pressed.
    void resetFrom(float cameZ, Vec3 at, float headingDeg) {
        auto* body = bus.root->GetComponent<engine::RigidBody>();
        for (float z = 0; z < cameZ; z = std::min(cameZ, z + 2.0f)) {
            body->teleport({0, 0, std::min(cameZ, z + 2.0f)}, engine::quatFromEulerDeg({0, 0, 0}));
            step(1, kStep);
        }
        body->teleport(at, engine::quatFromEulerDeg({0, headingDeg, 0}));
        step(1, kStep);
        controls->ResetBTTnClicked();
        step(1, kStep);
    }
    /// Whether the shell at the bus's pose now touches anything solid but the bus itself.
    bool shellTouchesASolid() {
        const engine::Transform& shell = *bus.root->transform().Find("Body");
        const auto& box = *shell.gameObject().GetComponent<engine::BoxCollider>();
        const auto* physics = scene().findService<engine::PhysicsWorld>();
        return physics->overlapsBox(shell.position(), box.size * 0.5f + Vec3(0.2f),
                                    bus.root->transform().rotation(),
                                    bus.root->GetComponent<engine::RigidBody>());
    }

    game::BusParts bus;
    game::VehicleStandardInput* controls = nullptr;
};

TEST_F(ResetOnRoadTest, LandsOnTheRouteBehindClearOfEveryCollider) {
    struct Case {
        const char* what;
        float cameZ;  ///< how far along the road the bus came before
        Vec3 at;
        float headingDeg;
        bool staysPut;  ///< righted where it stands
        float maxZ;     ///< the front of the bus ends no further along the road than this
    };
    const Case cases[] = {
        {"on the road, clear", 30, {1, 0, 30}, 20, true, 1e9f},
        {"nose into the tree beside the road", 42, {2.5f, 0, 44.5f}, 0, false, 49.5f},
        {"on its side in the grass, off the road", 80, {15, 0, 80}, 90, false, 80},
        {"off the road beside the rock across it", 110, {14, 0, 121}, 180, false, 118},
        {"driven on beside the road past where it left it", 30, {12, 0, 90}, 0, false, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        resetFrom(c.cameZ, c.at, c.headingDeg);
        const engine::Transform& t = bus.root->transform();
        const Vec3 p = t.position();
        EXPECT_GT(t.up().y, 0.999f) << "upright";
        if (c.staysPut) {
            EXPECT_NEAR(p.x, c.at.x, 0.05f);
            EXPECT_NEAR(p.z, c.at.z, 0.05f);
            EXPECT_NEAR(p.y, bus.vehicle->resetLift, 0.05f) << "lifted where it stood";
            continue;
        }
        EXPECT_NEAR(p.x, 0, 0.05f) << "on the route";
        EXPECT_LE(p.z, c.maxZ + 0.01f) << "behind";
        EXPECT_GT(p.z, c.maxZ - 10.0f) << "not far behind";
        EXPECT_GT(t.forward().z, 0.999f) << "facing along the route";
        EXPECT_FALSE(shellTouchesASolid());
        // Dropped and left to stand, it is on its wheels on the road.
        advance(2.0, kStep);
        EXPECT_NEAR(bus.root->transform().position().x, 0, 0.3f);
        EXPECT_GT(bus.root->transform().up().y, 0.99f);
    }
}

}  // namespace
