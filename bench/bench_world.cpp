// Level start-up figures: reading the career, building the longest level's ground and
// scattering its scenery.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/figures.h"
#include "rules/level_layout.h"
#include "world/scenery_scatter.h"
#include "world/terrain.h"

namespace {

const std::string kLevelsDir = std::string(SWITCHBACK_SOURCE_DIR) + "/assets/levels";

// Reading and validating all ten level files.
void level_load_all_ms(benchmark::State& state) {
    for (auto _ : state) {
        auto all = game::loadAllLevels(kLevelsDir);
        if (!all) {
            state.SkipWithError(all.error.message().c_str());
            return;
        }
        benchmark::DoNotOptimize(all.value->size());
    }
}
BENCHMARK(level_load_all_ms)->Unit(benchmark::kMillisecond);

// Heights, masks and road carving of the last (longest) level.
void terrain_generate_level10_ms(benchmark::State& state) {
    auto L = game::loadLevelLayout(kLevelsDir + "/level10.json");
    if (!L) {
        state.SkipWithError(L.error.message().c_str());
        return;
    }
    for (auto _ : state) {
        auto T = game::generateLevelTerrain(*L.value);
        if (T.grid.heights.empty()) state.SkipWithError("no heights");
        benchmark::DoNotOptimize(T.grid.heights.data());
    }
}
BENCHMARK(terrain_generate_level10_ms)->Unit(benchmark::kMillisecond);

// Every scenery rule and forest of the last level placed on its ground.
void scenery_scatter_level10_ms(benchmark::State& state) {
    auto L = game::loadLevelLayout(kLevelsDir + "/level10.json");
    if (!L) {
        state.SkipWithError(L.error.message().c_str());
        return;
    }
    const auto T = game::generateLevelTerrain(*L.value);
    for (auto _ : state) {
        auto items = game::scatterScenery(*L.value, T);
        if (items.empty()) state.SkipWithError("nothing placed");
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(scenery_scatter_level10_ms)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int c, char** v) {
    return bench::runFigures(c, v);
}
