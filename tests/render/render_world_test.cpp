// The scene's render lists follow enable, disable, deactivation and destruction; cameras
// come in depth order; materials are shared; the prefab kit's moving parts move.

#include "engine/render/render_world.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/prefab_kit.h"
#include "scenes/game_prefabs.h"
#include "tests/support/headless_engine.h"
#include "world/crossing_guard.h"

namespace {

using engine::Vec3;
namespace kit = engine::prefab_kit;

// The scene starts empty, so the counts in the tests come only from what each test adds. world()
// asks the current scene for its service on each call.
class RenderLists : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("R", [](engine::Scene&) {});
    }
    engine::RenderWorld& world() { return scene().service<engine::RenderWorld>(); }
};

TEST_F(RenderLists, ComponentsJoinWhenEnabledAndLeaveWhenDisabledOrDestroyed) {
    auto& g = scene().CreateGameObject("Thing");
    auto& child = scene().CreateGameObject("Child", &g.transform());
    // The renderer sits on the child and the light on the parent, so a single SetActive on the
    // parent covers both an object's own components and those below it.
    auto& mr = child.AddComponent<engine::MeshRenderer>(engine::mesh_kit::box(),
                                                        engine::Material::make("m"));
    auto& light = g.AddComponent<engine::Light>();
    EXPECT_EQ(world().renderers().size(), 1u);
    EXPECT_EQ(world().lights().size(), 1u);
    // Taking the new renderers empties that list only; renderers() goes on holding the same
    // component.
    EXPECT_EQ(world().takeNewRenderers().size(), 1u);
    EXPECT_TRUE(world().takeNewRenderers().empty());  // handed over once

    mr.setEnabled(false);
    EXPECT_TRUE(world().renderers().empty());
    // Enabled again first, so that the next empty list can only come from the parent's
    // deactivation.
    mr.setEnabled(true);
    g.SetActive(false);  // the parent's deactivation takes the child's renderer out too
    EXPECT_TRUE(world().renderers().empty());
    EXPECT_TRUE(world().lights().empty());
    g.SetActive(true);
    EXPECT_EQ(world().renderers().size(), 1u);
    EXPECT_EQ(world().lights().size(), 1u);
    // Set by hand, because the emptied light list alone would not show that this separate pointer
    // is cleared as well.
    world().settings.sun = &light;
    scene().Destroy(g);
    step();
    EXPECT_TRUE(world().renderers().empty());
    EXPECT_TRUE(world().lights().empty());
    EXPECT_EQ(world().settings.sun, nullptr);  // no dangling sun
}

TEST_F(RenderLists, CamerasInDepthOrderMainByTagAndTheBrightestSun) {
    auto add = [&](const char* name, float depth) -> engine::Camera& {
        auto& c = scene().CreateGameObject(name).AddComponent<engine::Camera>();
        c.depth = depth;
        return c;
    };
    // Added with depths 5, -1, 0, so neither creation order nor its reverse gives the expected -1,
    // 0, 5.
    auto& hud = add("Hud", 5);
    auto& snow = add("Snow", -1);
    auto& main = add("Main", 0);
    main.gameObject().setTag("MainCamera");
    auto order = world().camerasInDepthOrder();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], &snow);
    EXPECT_EQ(order[1], &main);
    EXPECT_EQ(order[2], &hud);
    // The tagged camera is in the middle of the order, so picking the first or last camera would
    // fail here.
    EXPECT_EQ(world().mainCamera(), &main);
    snow.setEnabled(false);
    EXPECT_EQ(world().camerasInDepthOrder().size(), 2u);

    auto sunAt = [&](const char* name, float intensity, engine::Light::Type t) -> engine::Light& {
        auto& l = scene().CreateGameObject(name).AddComponent<engine::Light>();
        l.type = t;
        l.intensity = intensity;
        return l;
    };
    // At intensity 5 the lamp outshines both others, but a point light cannot be the sun; among
    // the directional ones 1.2 beats 0.3.
    sunAt("Lamp", 5, engine::Light::Type::Point);
    sunAt("Dim", 0.3f, engine::Light::Type::Directional);
    auto& bright = sunAt("Bright", 1.2f, engine::Light::Type::Directional);
    EXPECT_EQ(world().sun(), &bright);
}

TEST_F(RenderLists, BusPartsAreNamedAndDoorsSwingOutwards) {
    auto& bus = game::prefabs::bus(scene(), {0, 0, 1, 1});
    for (const char* part :
         {"Body", "Windows", "FrontDoor", "BackDoor", "Wheel FL", "Wheel FR", "Wheel RL",
          "Wheel RR", "Headlight", "BrakeLights", "Left-Ind", "right-ind"})
        EXPECT_NE(bus.transform().Find(part), nullptr) << part;
    std::vector<engine::MeshRenderer*> renderers;
    bus.GetComponentsInChildren(renderers);
    ASSERT_FALSE(renderers.empty());
    for (auto* r : renderers) {
        // The assertion stops the test before a null mesh is dereferenced. An empty string from
        // validate() means it found nothing wrong.
        ASSERT_TRUE(r->mesh && r->material);
        EXPECT_EQ(r->mesh->validate(), "") << r->gameObject().name();
    }
    // Two buses share their glass but not their paint.
    auto& other = game::prefabs::bus(scene(), {1, 0, 0, 1});
    auto* body1 = bus.transform().Find("Body")->gameObject().GetComponent<engine::MeshRenderer>();
    auto* body2 = other.transform().Find("Body")->gameObject().GetComponent<engine::MeshRenderer>();
    // The buses were built with different colours, so a common body material would show one bus in
    // the other's paint.
    EXPECT_NE(body1->material, body2->material);
    auto* glass1 = bus.transform()
                       .Find("Windows/Windscreen")
                       ->gameObject()
                       .GetComponent<engine::MeshRenderer>();
    auto* glass2 = other.transform()
                       .Find("Windows/Windscreen")
                       ->gameObject()
                       .GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(glass1->material, glass2->material);

    // The door leaf is on the right side; open, it stands out from the body (+X), closed back.
    auto& door = bus.transform().Find("FrontDoor")->gameObject();
    engine::Transform* leaf = door.transform().Find("Leaf");
    ASSERT_NE(leaf, nullptr);
    // A copy taken before the door moves, used as the reference for both the open and the closed
    // check.
    const Vec3 closed = leaf->position();
    game::prefabs::setDoorOpen(door, 1);
    EXPECT_GT(leaf->position().x, closed.x + 0.4f);
    game::prefabs::setDoorOpen(door, 0);
    EXPECT_NEAR(glm::length(leaf->position() - closed), 0.0f, 1e-4);
}

TEST_F(RenderLists, WalkingSwingsArmsAndLegsOppositeAndBarrierLowers) {
    auto& p = kit::person(scene());
    // At a quarter turn the sine is at its peak, so the limbs stand at the full 30 degrees.
    kit::swingLimbs(p, 3.14159265f / 2, 30);
    // Rotates a unit vector that points down the limb; its z is the sine of the swing angle. Two
    // limbs swing opposite ways when the product of their values is negative, and a limb that did
    // not move gives 0 and fails.
    auto pitch = [&](const char* limb) {
        const Vec3 down = p.transform().Find(limb)->rotation() * Vec3(0, -1, 0);
        return down.z;  // forward swing moves the limb's end to +Z
    };
    EXPECT_LT(pitch("LeftArm") * pitch("RightArm"), 0.0f);
    EXPECT_LT(pitch("LeftLeg") * pitch("RightLeg"), 0.0f);
    EXPECT_LT(pitch("LeftArm") * pitch("LeftLeg"), 0.0f);  // an arm swings against its leg
    EXPECT_NEAR(std::abs(pitch("LeftLeg")), 0.5f, 1e-3);   // sin(30 degrees)

    auto& barrier = game::prefabs::crossingBarrier(scene(), 6);
    engine::Transform* pole = barrier.transform().Find("Arm/Pole");
    ASSERT_NE(pole, nullptr);
    EXPECT_GT(pole->position().y, 3.0f);  // raised
    game::setBarrier(barrier, 1);
    EXPECT_NEAR(pole->position().y, 1.0f, 1e-3);  // across the road at arm height
    // The lowered pole's centre is at 3, half of the 6 passed when the barrier was made.
    EXPECT_NEAR(pole->position().x, 3.0f, 1e-3);
}

TEST(MeshLevels, ChosenByDistanceWithAHysteresisBand) {
    engine::MeshRenderer r;
    r.mesh = engine::mesh_kit::box();
    r.lods = {{engine::mesh_kit::box(), 100}, {engine::mesh_kit::box(), 200}};
    r.lodHysteresisM = 10;
    // A camera walking out and back: a level changes only once clearly past its switch.
    struct Step {
        float distance;
        int level;
    };
    // The order matters, since each answer depends on the level before it. With a 10 m band the
    // first switch goes up past 110 and back below 90, the second past 210 and below 190: 95 stays
    // at level 1 on the way out, 195 stays at 2 on the way back. The jumps to 500 and to 0 cross
    // both switches in one call.
    const Step walk[] = {{0, 0},   {105, 0}, {111, 1}, {95, 1}, {205, 1}, {211, 2},
                         {195, 2}, {189, 1}, {91, 1},  {89, 0}, {500, 2}, {0, 0}};
    for (const Step& s : walk) {
        SCOPED_TRACE(s.distance);
        EXPECT_EQ(r.selectLod(s.distance), s.level);
        // selectLod has just stored its choice in lodLevel. Level 0 is the renderer's own mesh and
        // level n is lods[n - 1].
        EXPECT_EQ(r.meshOfLevel(r.lodLevel),
                  s.level == 0 ? r.mesh : r.lods[size_t(s.level - 1)].mesh);
    }
    // The quality's scale moves every switch: at half scale 61 m is past the first.
    EXPECT_EQ(r.selectLod(61, 0.5f), 1);
    // The halved switch is at 50 m, and 39 is more than the 10 m band below it, so level 0
    // returns.
    EXPECT_EQ(r.selectLod(39, 0.5f), 0);
}

}  // namespace
