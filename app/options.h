#pragma once
// The program's command line.

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    std::string scene;    ///< first scene; empty: the main menu
    int level = 0;        ///< 1..10, 0 when not given
    int bus = 0;          ///< 1..5, 0 when not given
    int environment = 0;  ///< 1..3, 0 when not given
    std::string mode;     ///< "career", "free" or empty
    std::string dataDir;  ///< empty: the user's data directory
    bool headless = false;
    bool autoplay = false;
    bool humanDriver = false;  ///< --autoplay=human: the driver limited as a person is
    double seconds = 0;        ///< stop after this much game time; 0: no limit
    long long frames = 0;      ///< stop after this many frames; 0: no limit
    std::string screenshot;    ///< PNG written after the last frame
    int width = 1280;
    int height = 720;
    int quality = -1;   ///< 0..5, -1: from the stored setting
    std::string input;  ///< JSON-lines file of timed taps and keys to replay; empty: none
    bool logEvents = false;
    bool version = false;
    bool help = false;
};

/// Parses argv; on a bad flag or value returns nothing and sets `error` to one line.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
/// The flag list printed by --help.
std::string usageText();
/// Whether a file can be written at `path` (a folder there, or a folder that is missing or
/// read-only, cannot); `why` says why not. Creates nothing.
bool canWriteFile(const std::string& path, std::string& why);

}  // namespace app
