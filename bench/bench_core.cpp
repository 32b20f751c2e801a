// Frame-loop and scheduler figures.

#include <benchmark/benchmark.h>

#include "bench/figures.h"
#include "engine/core/engine.h"

namespace {

struct Spinner final : engine::Component {
    float angle = 0;
    void Update() override { angle += time().deltaTime; }
};

struct Caller final : engine::Component {
    int calls = 0;
    void Fire() { ++calls; }
    static void Describe(engine::TypeInfo& t) { t.op("Fire", &Caller::Fire); }
};

// One frame of a scene with 1,000 updating components across 100 objects.
void frame_1000_components_us(benchmark::State& state) {
    engine::Engine eng;
    eng.scenes().registerScene("Bench", [](engine::Scene& s) {
        for (int o = 0; o < 100; ++o) {
            auto& g = s.CreateGameObject("o" + std::to_string(o));
            for (int c = 0; c < 10; ++c) g.AddComponent<Spinner>();
        }
    });
    eng.loadFirstScene("Bench");
    eng.frame(1.0 / 60);
    for (auto _ : state) eng.frame(1.0 / 60);
    auto* s = eng.scene().FindObjectOfType<Spinner>();
    if (!s || s->angle <= 0) state.SkipWithError("components did not update");
}
BENCHMARK(frame_1000_components_us)->Unit(benchmark::kMicrosecond);

// One frame with 1,000 pending invocations of which 10 fall due (and are re-armed far away).
void scheduler_1000_pending_us(benchmark::State& state) {
    engine::Engine eng;
    Caller* caller = nullptr;
    eng.scenes().registerScene("Bench", [&](engine::Scene& s) {
        caller = &s.CreateGameObject("caller").AddComponent<Caller>();
    });
    eng.loadFirstScene("Bench");
    const double frame = 1.0 / 60;
    // 990 calls far in the future, and 10 repeating calls that fall due every frame.
    for (int i = 0; i < 990; ++i) caller->Invoke("Fire", 1e6f + float(i));
    for (int i = 0; i < 10; ++i) caller->InvokeRepeating("Fire", 0.0f, float(frame) * 0.999f);
    eng.frame(frame);
    const int before = caller->calls;
    long long frames = 0;
    for (auto _ : state) {
        eng.frame(frame);
        ++frames;
    }
    if (eng.scheduler().pending() != 1000) state.SkipWithError("pending count changed");
    if (caller->calls - before != 10 * frames) state.SkipWithError("wrong number of calls fired");
}
BENCHMARK(scheduler_1000_pending_us)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runFigures(argc, argv);
}
