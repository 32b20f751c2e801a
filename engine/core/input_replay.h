#pragma once
// Timed input read from a JSON-lines file, for scripted runs and tests. Each line is one
// action at a time in seconds of the game's frame clock since start-up (it keeps counting
// while the game is paused or frozen):
//
//   {"at": 1.5, "tap": "PlayButton"}      pointer 0 down and up at the centre of that object
//   {"at": 2.0, "tap_xy": [640, 360]}     the same at window pixels
//   {"at": 3.0, "key": "Return"}          a key pressed for one frame
//   {"at": 4.0, "hold": "w", "for": 2.0}  a key held for a while
//   {"at": 5.0, "pad": "A"}               a gamepad button pressed for one frame
//
// Pad buttons are named by their place ("South", "East", "West", "North", "DpadUp",
// "DpadDown", "DpadLeft", "DpadRight", "Back", "Start", "LeftShoulder", "RightShoulder",
// "LeftStick", "RightStick") or by the letters on the usual pad: "A" south, "B" east,
// "X" west, "Y" north; any letter case.
//
// Taps go in as a mouse press and release would, so they reach whatever a real click would
// reach there: a hidden object is not found, a covered button is not pressed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace engine {

/// A key by its name ("w", "Return", "Escape", "Up", "F11"...), any letter case; Unknown when
/// there is no such key.
Key keyFromName(std::string_view name);
/// A pad button by its name (see above); false when there is no such button.
bool padButtonFromName(std::string_view name, PadButton& out);

class InputReplay {
public:
    struct Action {
        enum class Kind { Tap, TapAt, Key, Hold, Pad } kind = Kind::Tap;
        double at = 0;       ///< seconds of the frame clock
        std::string target;  ///< Tap: object name
        Vec2 point{0, 0};    ///< TapAt: window pixels
        Key key = Key::Unknown;
        PadButton pad = PadButton::South;  ///< Pad
        double holdFor = 0;                ///< Hold: seconds
        int line = 0;                      ///< in the file, from 1
    };

    /// A larger file is refused before it is read, bytes.
    static constexpr uint64_t kMaxFileBytes = 64u << 20;
    /// The latest `at` a line may give, seconds: a day of the game's clock.
    static constexpr double kMaxAtSeconds = 86400;

    /// Reads `path` a line at a time; false with `error` set to "path:line: reason" (no line
    /// for a file that cannot be read or is larger than kMaxFileBytes).
    bool load(const std::string& path, std::string& error);
    /// Reads lines of text, naming them `fileName` in errors.
    bool parse(std::string_view text, const std::string& fileName, std::string& error);

    /// The window-pixel centre of a shown object by name; nothing when there is none.
    std::function<std::optional<Vec2>(std::string_view name)> locate;

    /// Feeds everything due by `clock` into `input`; called between frames, so it is seen from
    /// the next frame on. A press is released at the next call.
    void feed(double clock, Input& input);
    /// Nothing is left to press or release.
    bool done() const { return next_ >= actions_.size() && releases_.empty(); }
    const std::vector<Action>& actions() const { return actions_; }

private:
    /// One line; false with `reason` set when it is not an action (blank lines are skipped).
    bool parseLine(std::string_view line, int lineNo, std::string& reason);
    /// Sorts what was read by time, once the last line is in.
    void finishLoading();

    struct Release {
        double at;  ///< < 0: at the next feed
        bool pointer;
        Key key;
        Vec2 point;
        bool isPad = false;
        PadButton pad = PadButton::South;
    };
    std::vector<Action> actions_;
    size_t next_ = 0;
    std::vector<Release> releases_;
};

/// Runs a replay from the engine's end of frame, so windowed and headless runs feed it alike.
class InputReplayFeed final : public EngineService {
public:
    explicit InputReplayFeed(Engine& engine) : engine_(engine) {}
    InputReplay replay;
    void endFrame() override { replay.feed(engine_.time().unscaledTime, engine_.input()); }

private:
    Engine& engine_;
};

}  // namespace engine
