/*
 * Turns benchmark runs and hand-measured values into one-line figures on stdout, and gives
 * benchmarks shared setup for content, quality presets and particles. A reporter gathers samples
 * by name while the library runs. Only after the last benchmark is each name reduced to its median
 * and printed, with its unit read from the name's suffix. A separate helper starts a program as a
 * child process and times its stderr output.
 */
#include "bench/figures.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/particle_presets.h"
#include "engine/render/quality_settings.h"
#include "scenes/game_content.h"

extern char** environ;

namespace bench {
namespace {

// The size check must come first: with a suffix longer than the name, the subtraction would wrap
// round and compare would throw.
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string unitOf(const std::string& name) {
    if (endsWith(name, "_ratio")) return "x";
    if (endsWith(name, "_mb")) return "MB";
    if (endsWith(name, "_ms") || endsWith(name, "_ms_median") || endsWith(name, "_ms_p99"))
        return "ms";
    if (endsWith(name, "_us")) return "us";
    if (endsWith(name, "_ns")) return "ns";
    if (endsWith(name, "_pct")) return "%";
    return "1";
}

// Collects every repetition; figures are printed at the end, medians of the repetitions.
class FigureReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // With repetitions the library also reports aggregate runs such as mean and stddev,
            // which would otherwise be counted as samples.
            if (r.run_type != Run::RT_Iteration) continue;
            if (r.error_occurred) {
                std::fprintf(stderr, "benchmark %s failed: %s\n", r.benchmark_name().c_str(),
                             r.error_message.c_str());
                failed = true;
                continue;
            }
            // The bare function name carries no repetition suffix, so all repetitions collect
            // under one key.
            std::string name = r.run_name.function_name;
            const std::string unit = unitOf(name);
            if (unit == "ns" || unit == "us" || unit == "ms") {
                // The adjusted time is per iteration in the benchmark's own unit, so it goes
                // through seconds: 2500 us / 1e6 = 0.0025 s, then * 1e3 = 2.5 for a name ending in
                // _ms.
                double seconds =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
                double scale = unit == "ns" ? 1e9 : unit == "us" ? 1e6 : 1e3;
                // A counter named like the benchmark itself replaces its measured time.
                if (r.counters.count(name) == 0) times[name].push_back(seconds * scale);
            }
            // Only counters with an underscore in their name count as figures.
            for (auto& [cname, c] : r.counters)
                if (cname.find('_') != std::string::npos) counters[cname].push_back(c.value);
        }
    }
    void Finalize() override {}

    std::map<std::string, std::vector<double>> times, counters;
    bool failed = false;
};

}  // namespace

void printFigure(const std::string& name, double value, const std::string& unit) {
    std::printf("%s %.4g %s\n", name.c_str(), value, unit.c_str());
    // Flushed at once so the line gets out even if the process dies later while stdout is a pipe.
    std::fflush(stdout);
}

int runFigures(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=5";
    bool hasReps = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0) hasReps = true;
    // The library keeps no copy made here: reps must stay alive while args points into it.
    if (!hasReps) args.push_back(reps.data());
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (auto& [name, v] : reporter.times) printFigure(name, median(v), unitOf(name));
    for (auto& [name, v] : reporter.counters) printFigure(name, median(v), unitOf(name));
    return reporter.failed ? 1 : 0;
}

// Takes a copy because sorting reorders it. {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives 0.5 * (2 +
// 3) = 2.5; {5, 1, 3} gives the element at index 1, which is 3.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

bool loadShippedContent(game::GameContent& content) {
    std::string error;
    if (content.load(std::string(SWITCHBACK_SOURCE_DIR) + "/assets", error)) return true;
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
}

bool useShippedQualityPresets(engine::Engine& eng) {
    const auto presets = engine::loadQualityPresets(std::string(SWITCHBACK_SOURCE_DIR) +
                                                    "/assets/quality/presets.json");
    if (!presets) {
        std::fprintf(stderr, "%s\n", presets.error.message().c_str());
        return false;
    }
    eng.service<engine::QualitySettings>().setPresets(*presets.value);
    return true;
}

bool useShippedParticles(engine::Engine& eng) {
    const auto presets =
        engine::loadParticlePresets(std::string(SWITCHBACK_SOURCE_DIR) + "/assets/particles");
    if (!presets) {
        std::fprintf(stderr, "%s\n", presets.error.message().c_str());
        return false;
    }
    eng.service<engine::ParticleLooks>().presets = *presets.value;
    return true;
}

double firstFrameMs(const std::vector<std::string>& args,
                    std::vector<std::pair<double, std::string>>* lines) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipeFd[1], 2);
    posix_spawn_file_actions_addclose(&fa, pipeFd[0]);
    std::vector<char*> a;
    for (const auto& s : args) a.push_back(const_cast<char*>(s.c_str()));
    // posix_spawn needs a null-terminated argument array; the pointers before it borrow from args,
    // which outlives the call.
    a.push_back(nullptr);
    pid_t pid = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = posix_spawn(&pid, a[0], &fa, nullptr, a.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent's write end must be closed, or read would never see end of file after the child
    // exits.
    close(pipeFd[1]);
    if (rc != 0) {
        close(pipeFd[0]);
        return -1;
    }
    double ms = -1;
    std::string seen;
    char buf[4096];
    size_t lineStart = 0;
    for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;) {
        // Taken once per read, so all lines completed by the same chunk share one arrival time.
        const double now =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        seen.append(buf, size_t(n));
        // Searches all text so far, since the phrase may be split across two reads; ms < 0 keeps
        // the first sighting.
        if (ms < 0 && seen.find("first frame shown") != std::string::npos) ms = now;
        // lineStart persists between reads, so a partial line waits for its newline; a last line
        // without one is not reported.
        for (size_t end; lines && (end = seen.find('\n', lineStart)) != std::string::npos;
             lineStart = end + 1)
            lines->push_back({now, seen.substr(lineStart, end - lineStart)});
    }
    close(pipeFd[0]);
    int status = 0;
    // Reaps the child and gets its exit status; a crash or non-zero exit discards the time already
    // measured.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

}  // namespace bench
