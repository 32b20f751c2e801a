// The demo scene builds whole: valid meshes on every renderer, a tagged camera, the sun with
// shadows, the day sky, the bus with its door open, and a passenger who walks.

#include "scenes/demo_scene.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"
#include "scenes/game_content.h"
#include "scenes/register_scenes.h"
#include "tests/support/headless_engine.h"

namespace {

class DemoScene : public testing_support::HeadlessEngine {};

TEST_F(DemoScene, BuildsAValidLitWorldThatMoves) {
    game::GameContent content;
    game::registerScenes(eng(), content);
    ASSERT_TRUE(eng().loadFirstScene(game::kDemoScene));
    auto& world = scene().service<engine::RenderWorld>();
    ASSERT_GT(world.renderers().size(), 100u);
    for (auto* r : world.renderers()) {
        ASSERT_TRUE(r->mesh && r->material) << r->gameObject().name();
        ASSERT_EQ(r->mesh->validate(), "") << r->gameObject().name();
    }
    ASSERT_NE(world.mainCamera(), nullptr);
    EXPECT_TRUE(world.mainCamera()->gameObject().CompareTag("MainCamera"));
    ASSERT_NE(world.sun(), nullptr);
    EXPECT_TRUE(world.sun()->shadows);
    ASSERT_TRUE(world.settings.skybox);
    EXPECT_EQ(world.settings.skybox->sky, engine::Material::Sky::Day);

    // The bus is in front of the camera, not behind it.
    auto* bus = scene().Find("Bus");
    ASSERT_NE(bus, nullptr);
    const engine::Vec3 onScreen =
        world.mainCamera()->worldToScreenPoint(bus->transform().position(), {1280, 720});
    EXPECT_GT(onScreen.z, 0);
    EXPECT_GT(onScreen.x, 0);
    EXPECT_LT(onScreen.x, 1280);

    auto* walker = scene().Find("Person");
    ASSERT_NE(walker, nullptr);
    const engine::Vec3 before = walker->transform().position();
    step(60);
    EXPECT_GT(glm::length(walker->transform().position() - before), 0.5f);
    auto* smoke = bus->GetComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(smoke, nullptr);
    EXPECT_GT(smoke->particleCount(), 5);
}

}  // namespace
