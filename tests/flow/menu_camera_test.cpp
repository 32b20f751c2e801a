// The menu scenes' cameras, as the program builds them, glide to their mount: move the mount
// and the camera follows, a tenth of the remaining way each frame.

#include <gtest/gtest.h>

#include "tests/flow/menu_fixture.h"
#include "world/menu_cam_control.h"

namespace {

class MenuCamera : public menu_test::MenuFixture {};

TEST_F(MenuCamera, EveryMenuSceneCameraGlidesToItsMount) {
    for (std::string_view name : {game::scenes::kMainMenu, game::scenes::kLevelSelection,
                                  game::scenes::kEnvironmentSelection}) {
        SCOPED_TRACE(name);
        open(name);
        engine::GameObject* cam = scene().Find("Main Camera");
        engine::GameObject* mount = scene().Find("CameraMount");
        ASSERT_NE(cam, nullptr);
        ASSERT_NE(mount, nullptr);
        ASSERT_NE(cam->GetComponent<game::MenuCamControl>(), nullptr);
        const engine::Vec3 start = cam->transform().position();
        mount->transform().setPosition(start + engine::Vec3(10, 0, 0));
        step();
        EXPECT_NEAR(cam->transform().position().x - start.x, 1.0f, 0.01f) << "a tenth at once";
        step(60);
        EXPECT_NEAR(cam->transform().position().x - start.x, 10.0f, 0.02f);
    }
}

}  // namespace
