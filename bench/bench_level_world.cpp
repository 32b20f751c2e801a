// The longest career level's world:
//  level_world_build_ms   switching it on: ground chunks, collider, water, bridge, railway,
//                         scenery and props (with the renderer count and triangles made)
//  level_world_frame_ms   one 1280x720 frame of it (bench_level_world_frame.cpp, built with
//                         the GL renderer)

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "scenes/level_world.h"
#include "world/terrain.h"

namespace {

const std::string kLevelsDir = std::string(SWITCHBACK_SOURCE_DIR) + "/assets/levels";

// Each iteration makes a fresh scene root and activates it; the layout and ground are made
// once outside the timing, as the level's loading does.
void level_world_build_ms(benchmark::State& state) {
    auto L = game::loadLevelLayout(kLevelsDir + "/level10.json");
    if (!L) {
        state.SkipWithError(L.error.message().c_str());
        return;
    }
    auto terrain = std::make_shared<const game::TerrainData>(game::generateLevelTerrain(*L.value));
    double renderers = 0, triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<engine::Engine>();
        engine::GameObject& level = game::buildLevelRoot(engine->scene(), *L.value, terrain);
        state.ResumeTiming();
        level.SetActive(true);
        state.PauseTiming();
        std::vector<engine::MeshRenderer*> rs;
        level.GetComponentsInChildren(rs);
        if (rs.empty()) state.SkipWithError("nothing built");
        renderers = double(rs.size());
        triangles = 0;
        for (auto* r : rs) triangles += double(r->mesh->triangleCount());
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["level10_world_renderers"] = renderers;
    state.counters["level10_world_triangles"] = triangles;
}
BENCHMARK(level_world_build_ms)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int c, char** v) {
    return bench::runFigures(c, v);
}
