#pragma once
// Benchmarks report figures, one line each on stdout: "name value unit".
//
// A Google Benchmark whose name ends in _ns, _us or _ms is a timing figure: it is run with
// repetitions and its median real time printed in that unit. Any benchmark may also set
// counters whose names are figure names ("physics_vs_bullet_ratio", "drive_rss_mb"); the
// median of each is printed with the unit taken from the name's suffix (_ratio -> x,
// _mb -> MB, _ms -> ms, _us -> us, _ns -> ns, _pct -> %, anything else -> 1).

#include <string>
#include <utility>
#include <vector>

namespace engine {
class Engine;
}
namespace game {
class GameContent;
}

namespace bench {

/// Runs every registered benchmark and prints the figures; returns the process exit code.
/// Exits non-zero when a benchmark reported an error (state.SkipWithError): a broken scenario
/// must not print a timing.
int runFigures(int argc, char** argv);

/// Prints one figure line now (for figures measured outside Google Benchmark).
void printFigure(const std::string& name, double value, const std::string& unit);

/// Median of the samples (the mean of the middle two for an even count); 0 for none.
double median(std::vector<double> samples);

/// Loads the content shipped in the source tree's assets/; prints the reason and returns false
/// when it is refused.
bool loadShippedContent(game::GameContent& content);

/// Installs the quality presets shipped in assets/ in `eng`, as registering the scenes does;
/// prints the reason and returns false when the file is refused.
bool useShippedQualityPresets(engine::Engine& eng);

/// Installs the particle effects shipped in assets/ in `eng`, as registering the scenes does
/// with loaded content; prints the reason and returns false when a file is refused.
bool useShippedParticles(engine::Engine& eng);

/// Starts the program with `args` (args[0] is its path) and returns the milliseconds from the
/// start to its "first frame shown" line on stderr, or -1 when it did not run to a clean exit.
/// With `lines`, also every stderr line with the milliseconds since the start it arrived at.
double firstFrameMs(const std::vector<std::string>& args,
                    std::vector<std::pair<double, std::string>>* lines = nullptr);

}  // namespace bench
