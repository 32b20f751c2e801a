// The longest career level's world, drawn:
//  level_world_frame_ms   one 1280x720 frame of it from behind the bus at the start, with the
//                         sun shadow and sky, off-screen through EGL
// Part of bench_level_world when the program and its GL renderer are built.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/figures.h"
#include "engine/core/engine.h"
#include "engine/platform/egl_offscreen.h"
#include "engine/platform/gl_renderer.h"
#include "engine/platform/raster_policy.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_world.h"
#include "scenes/level_world.h"
#include "world/terrain.h"

namespace {

// Measures how long the renderer takes to draw a whole level into a 1280x720 off-screen target.
// The layout and terrain are made first, then a GL context, a renderer and a scene with sun,
// camera and level. The timed loop draws that scene again and again without advancing it, so the
// view stays the same. A setup step that fails ends the benchmark with an error message.
const std::string kLevelsDir = std::string(SWITCHBACK_SOURCE_DIR) + "/assets/levels";

void level_world_frame_ms(benchmark::State& state) {
    auto L = game::loadLevelLayout(kLevelsDir + "/level10.json");
    if (!L) return state.SkipWithError(L.error.message().c_str());
    auto terrain = std::make_shared<const game::TerrainData>(game::generateLevelTerrain(*L.value));
    // Declared before the engine, which comes to own the renderer, so the renderer is destroyed
    // while its context still exists. The context must also be created before makeGlRenderer.
    engine::EglOffscreen ctx;
    std::string error;
    if (!ctx.create(error)) return state.SkipWithError(error.c_str());
    auto eng = std::make_unique<engine::Engine>();
    if (!bench::useShippedQualityPresets(*eng)) return state.SkipWithError("no quality presets");
    if (!bench::useShippedParticles(*eng)) return state.SkipWithError("no particle effects");
    auto renderer = engine::makeGlRenderer();
    if (!renderer->ok()) return state.SkipWithError("renderer programs failed");
    renderer->setOffscreenOutput(1280, 720);
    // Taken before the move below, which leaves renderer empty; the engine keeps the object alive
    // for the loops.
    engine::GlRenderer* gl = renderer.get();
    eng->setRenderer(std::move(renderer));
    eng->scenes().registerScene("Level", [&](engine::Scene& s) {
        auto& world = s.service<engine::RenderWorld>();
        world.settings.skybox =
            engine::Material::make("day", engine::Vec4(1), engine::Material::Shading::Sky);
        world.settings.fog = true;
        auto& sun = s.CreateGameObject("Sun");
        sun.transform().setEulerAngles({45, 30, 0});
        auto& light = sun.AddComponent<engine::Light>();
        light.type = engine::Light::Type::Directional;
        light.shadows = true;
        const game::SpawnPose pose = game::levelSpawnPose(*L.value, *terrain);
        const engine::Vec3 fwd = pose.rotation * engine::Vec3(0, 0, 1);
        auto& cam = s.CreateGameObject("Main Camera");
        cam.setTag("MainCamera");
        // The camera is 12 m behind the spawn point and 5 m up, aimed 10 m ahead and 1 m up. On
        // level ground that drops 4 m over 22 m, a downward look of about 10 degrees.
        cam.transform().setPosition(pose.position - fwd * 12.0f + engine::Vec3(0, 5, 0));
        cam.transform().lookAt(pose.position + fwd * 10.0f + engine::Vec3(0, 1, 0));
        cam.AddComponent<engine::Camera>().farClip = 800;
        game::buildLevelRoot(s, *L.value, terrain).SetActive(true);
    });
    eng->loadFirstScene("Level");
    // Untimed frames take the one-off costs of first drawing.
    for (int i = 0; i < 3; ++i) {
        gl->render(eng->scene());
        glFinish();
    }
    for (auto _ : state) {
        gl->render(eng->scene());
        // GL queues its commands, so without this wait the time would cover little more than
        // issuing them.
        glFinish();
    }
    const auto& st = gl->stats();
    // The counts come from the last frame drawn; under 10 draw calls is taken as an empty picture.
    if (st.drawCalls < 10) state.SkipWithError("level did not draw");
    state.counters["level_world_frame_draws"] = st.drawCalls;
    state.counters["level_world_frame_triangles"] = double(st.triangles);
}
BENCHMARK(level_world_frame_ms)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
