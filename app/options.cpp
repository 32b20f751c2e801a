/*
 * Turns the program's arguments into an Options value, or into a one-line error and no value. A
 * single left-to-right pass matches each argument against the known flags, pulls in the following
 * argument where a flag needs one, and checks it with strict number parsers before storing it. The
 * first bad argument ends the pass, and control characters are then masked in its message. Parsing
 * touches no files; whether a screenshot path can be written is a separate check that main makes
 * once parsing has succeeded.
 */
#include "app/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace app {
namespace {

// The whole string must be the number: from_chars skips no blanks and takes no leading plus, so "
// 5", "+5", "5x" and an empty string all fail, as does a value too big for long long. `out`
// changes only on success.
bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

/// Longest run --seconds asks for: 1000 days of game time.
constexpr double kMaxSeconds = 86400.0 * 1000;

// Accepts what strtod does, so "1.5" and "1e3" (1000 s) both pass, while trailing text, zero,
// negatives, infinities and NaN fail.
bool parseSeconds(const std::string& s, double& out) {
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The empty string needs its own test: strtod consumes nothing there, so `end` already equals
    // the end of the text.
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v) || v <= 0 || v > kMaxSeconds)
        return false;
    out = v;
    return true;
}

}  // namespace

// Asks the system about permissions instead of opening the file, so an existing file is neither
// truncated nor touched. `why` is set only when the answer is false; the returns use the comma
// operator to assign it and yield false in one statement.
bool canWriteFile(const std::string& path, std::string& why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return why = "it is a folder", false;
        if (::access(path.c_str(), W_OK) != 0) return why = std::strerror(errno), false;
        return true;
    }
    // Only a missing path goes on to the folder check; another failure, such as a path component
    // that is a plain file, is reported as it stands.
    if (errno != ENOENT) return why = std::strerror(errno), false;
    std::string dir = std::filesystem::path(path).parent_path().string();
    // A bare name such as "shot.png" has no parent part, so the current directory is the one to
    // test.
    if (dir.empty()) dir = ".";
    if (::stat(dir.c_str(), &st) != 0)
        return why = "its folder: " + std::string(std::strerror(errno)), false;
    if (!S_ISDIR(st.st_mode)) return why = "its folder is not a folder", false;
    if (::access(dir.c_str(), W_OK) != 0)
        return why = "its folder: " + std::string(std::strerror(errno)), false;
    return true;
}

// The ranges and defaults in this text are typed by hand: a change to a limit in parseArgs or to a
// default in Options has to be repeated here.
std::string usageText() {
    return "usage: switchback [options]\n"
           "  --scene NAME         start in this scene (default MainMenu)\n"
           "  --level N            level 1..10 to start in Gameplay\n"
           "  --bus N              bus 1..5\n"
           "  --environment N      environment 1..3 the levels are drawn in (kept for next runs)\n"
           "  --mode career|free   game mode\n"
           "  --data-dir DIR       where the progress file lives\n"
           "  --headless           no window, no audio device, 1/60 s frames as fast as possible\n"
           "  --autoplay           the built-in driver plays the level\n"
           "  --autoplay=human     a driver limited as a person is plays it: the player's\n"
           "                       keys only, on or off, 0.25 s to react, and only what the\n"
           "                       screen shows (the arrow, the speed, the road ahead)\n"
           "  --seconds S          stop after S seconds of game time\n"
           "  --frames N           stop after N frames\n"
           "  --screenshot F.png   render off-screen and write the last frame to F.png\n"
           "  --width W --height H window or screenshot size (default 1280x720)\n"
           "  --quality 0..5       graphics quality preset\n"
           "  --input FILE         replay timed input from a JSON-lines file, one action a line,\n"
           "                       at seconds of the game's clock since start-up:\n"
           "                         {\"at\": 1.5, \"tap\": \"PlayButton\"}     tap a shown "
           "object\n"
           "                         {\"at\": 2.0, \"tap_xy\": [640, 360]}    tap window pixels\n"
           "                         {\"at\": 3.0, \"key\": \"Return\"}         press a key\n"
           "                         {\"at\": 4.0, \"hold\": \"w\", \"for\": 2} hold a key\n"
           "                         {\"at\": 5.0, \"pad\": \"A\"}            press a pad button\n"
           "  --log-events         game events as JSON lines on stdout\n"
           "  --version            print the version\n"
           "  --help               this list\n";
}

namespace {

// A repeated flag overwrites its earlier value. --help and --version only set a field, so a bad
// argument after them still makes the whole parse fail.
std::optional<Options> parseArgs(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps `i` onto the value so the loop doesn't read it as a flag. `a` was bound before the
        // step and still names the flag in later messages. The next argument is taken whatever it
        // looks like: "--scene --help" asks for a scene called "--help".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        auto integer = [&](long long lo, long long hi, long long& out) {
            std::string v;
            if (!value(v)) return false;
            if (!parseInt(v, lo, hi, out)) {
                error = a + " takes a whole number from " + std::to_string(lo) + " to " +
                        std::to_string(hi) + ", not \"" + v + "\"";
                return false;
            }
            return true;
        };
        long long n = 0;
        std::string v;
        if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
            if (o.scene.empty()) return error = "--scene needs a scene name", std::nullopt;
        } else if (a == "--level") {
            // The range starts at 1 because 0 in Options means the flag was not given.
            if (!integer(1, 10, n)) return std::nullopt;
            o.level = int(n);
        } else if (a == "--bus") {
            if (!integer(1, 5, n)) return std::nullopt;
            o.bus = int(n);
        } else if (a == "--environment") {
            if (!integer(1, 3, n)) return std::nullopt;
            o.environment = int(n);
        } else if (a == "--mode") {
            if (!value(o.mode)) return std::nullopt;
            if (o.mode != "career" && o.mode != "free")
                return error = "--mode takes career or free, not \"" + o.mode + "\"", std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
            if (o.dataDir.empty()) return error = "--data-dir needs a directory", std::nullopt;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a.rfind("--autoplay=", 0) == 0) {
            // The prefix "--autoplay=" is 11 characters long, so substr(11) quotes just the part
            // after the equals sign.
            if (a != "--autoplay=human")
                return error = "--autoplay= takes human, not \"" + a.substr(11) + "\"",
                       std::nullopt;
            o.autoplay = o.humanDriver = true;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            if (!parseSeconds(v, o.seconds))
                return error =
                           "--seconds takes a positive number up to 86400000, not \"" + v + "\"",
                       std::nullopt;
        } else if (a == "--frames") {
            if (!integer(1, 1000000000LL, n)) return std::nullopt;
            o.frames = n;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
            // The length test must come first: for a name under 4 characters, size() - 4 would
            // wrap round and substr would throw. It also refuses a bare ".png"; "a.png" is the
            // shortest name accepted, and the ending is case-sensitive.
            if (o.screenshot.size() < 5 || o.screenshot.substr(o.screenshot.size() - 4) != ".png")
                return error = "--screenshot takes a file name ending in .png", std::nullopt;
        } else if (a == "--width") {
            if (!integer(64, 8192, n)) return std::nullopt;
            o.width = int(n);
        } else if (a == "--height") {
            if (!integer(64, 8192, n)) return std::nullopt;
            o.height = int(n);
        } else if (a == "--quality") {
            // 0 is a real preset here, which is why the field's "not given" value is -1.
            if (!integer(0, 5, n)) return std::nullopt;
            o.quality = int(n);
        } else if (a == "--input") {
            if (!value(o.input)) return std::nullopt;
            if (o.input.empty()) return error = "--input needs a file", std::nullopt;
        } else if (a == "--log-events") {
            o.logEvents = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace

// Bytes from 0x80 up are kept, so UTF-8 text in the message survives; without the unsigned cast
// they could compare as negative and be masked too.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    auto o = parseArgs(args, error);
    // The message quotes what was typed: keep it on one line whatever that holds.
    if (!o)
        for (char& c : error)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return o;
}

}  // namespace app
