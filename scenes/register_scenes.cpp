/*
 * Sets up what the scenes draw on (skyboxes, particle looks, quality presets, store link
 * fallbacks) and then ties each scene name to the function that builds it. No scene is built here:
 * the builders run when the scene manager loads a scene by name. Names still without a builder at
 * the end get a placeholder.
 */
#include "scenes/register_scenes.h"

#include <string>

#include "engine/core/app_services.h"
#include "engine/core/engine.h"
#include "engine/render/particle_presets.h"
#include "engine/render/quality_settings.h"
#include "engine/render/skyboxes.h"
#include "flow/store_links.h"
#include "rules/game_constants.h"
#include "scenes/demo_scene.h"
#include "scenes/drivetrain_scene.h"
#include "scenes/gameplay_scene.h"
#include "scenes/menu_scenes.h"

namespace game {

void registerScenes(engine::Engine& engine, GameContent& content) {
    auto& sm = engine.scenes();
    engine::addSkyboxResources(engine.resources());
    engine.service<engine::ParticleLooks>().presets = content.particles();
    // The presets are optional; without them the service keeps the settings it already has.
    if (content.qualityPresets())
        engine.service<engine::QualitySettings>().setPresets(*content.qualityPresets());
    auto& links = engine.service<engine::AppServices>();
    links.addLinkFallback("market://details?id=", std::string(store_links::kStoreWebDetails));
    links.addLinkFallback("market://search?q=pub:", std::string(store_links::kStoreWebSearch));
    sm.registerScene(std::string(kDemoScene), buildDemoScene);
    // Each builder copies this pointer and follows it at load time, so a scene sees the content as
    // it is then, not as it was when registered.
    GameContent* c = &content;
    sm.registerScene(std::string(scenes::kGameplay),
                     [c](engine::Scene& scene) { buildGameplayScene(scene, *c); });
    // Free mode shares the gameplay builder and differs only in the last argument.
    sm.registerScene(std::string(scenes::kFreeMode),
                     [c](engine::Scene& scene) { buildGameplayScene(scene, *c, true); });
    sm.registerScene(std::string(scenes::kMainMenu), buildMainMenuScene);
    sm.registerScene(std::string(scenes::kBusSelection),
                     [c](engine::Scene& scene) { buildBusSelectionScene(scene, *c); });
    sm.registerScene(std::string(scenes::kLevelSelection),
                     [c](engine::Scene& scene) { buildLevelSelectionScene(scene, c); });
    sm.registerScene(std::string(scenes::kEnvironmentSelection), buildEnvironmentSelectionScene);
    // The drivetrain and the autoplay switch are read inside the builder, so a value changed after
    // registration still counts at the next load.
    sm.registerScene(std::string(scenes::kDrivetrain), [c](engine::Scene& scene) {
        buildDrivetrainScene(scene, c->drivetrain(), c->launch.autoplay);
    });
    // Scenes whose builders have not been written yet load as an empty world with a camera
    // object, so the flow between them can already be driven.
    for (std::string_view name :
         {scenes::kMainMenu, scenes::kBusSelection, scenes::kLevelSelection, scenes::kGameplay,
          scenes::kFreeMode, scenes::kEnvironmentSelection, scenes::kDrivetrain}) {
        // Keeps the placeholder from taking the place of a builder registered above.
        if (sm.hasScene(name)) continue;
        sm.registerScene(std::string(name), [](engine::Scene& scene) {
            scene.CreateGameObject("Main Camera").setTag("MainCamera");
        });
    }
}

}  // namespace game
