// Progress store figures: the cost the game pays on its hot path.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/figures.h"
#include "engine/core/store_log.h"
#include "engine/store/progress_store.h"

namespace {

namespace fs = std::filesystem;

// A store as the game has it after a while: about 30 keys, a file open and its writer running.
void fillLikeTheGame(engine::ProgressStore& s) {
    const char* ints[] = {"UserCash",    "SelectedMode",   "SelectedBus",  "CurrentLevel",
                          "totalLevels", "ShowRateDialog", "AlreadyRated", "Controls",
                          "tiltEnabled", "weather",        "graphic",      "daynight",
                          "sound",       "sound2"};
    for (const char* k : ints) s.setInt(k, 1);
    for (int n = 1; n <= 10; ++n) s.setInt("level" + std::to_string(n) + "stars", n % 4);
    for (int n = 2; n <= 5; ++n) s.setInt("Bus" + std::to_string(n) + "Status", n % 2);
    s.setFloat("BusSpeed", 0.0f);
}

// One physics step's write of the bus speed and one frame's read of it.
void store_set_get_float_ns(benchmark::State& state) {
    std::string dir = (fs::temp_directory_path() / "store_bench.XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("cannot create a scratch directory");
        return;
    }
    {
        engine::ProgressStore store(engine::storeLogToDeveloperLog());
        store.open(dir + "/progress.json");
        fillLikeTheGame(store);
        store.flush();

        float speed = 0.0f;
        float read = 0.0f;
        for (auto _ : state) {
            speed += 0.5f;
            store.setFloat("BusSpeed", speed);
            read = store.getFloat("BusSpeed", 0.0f);
            benchmark::DoNotOptimize(read);
        }
        if (read != speed) state.SkipWithError("the read did not see the write");
        if (!store.flush()) state.SkipWithError("the store could not save");
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(store_set_get_float_ns);

}  // namespace

int main(int argc, char** argv) {
    return bench::runFigures(argc, argv);
}
