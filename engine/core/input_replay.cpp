/*
 * Turns timed lines of JSON into key, pad and pointer input and plays them back frame by frame.
 * load and parse both push their lines through parseLine, which checks one line and appends at
 * most one action, and end by sorting the list by time. feed then walks that list with next_ and
 * notes for each press a release that a later call sends. Loading comes before feeding, since it
 * clears both lists and puts next_ back at the start.
 */
#include "engine/core/input_replay.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {

namespace {

struct KeyName {
    const char* name;
    Key key;
};
// Names must be lower case, because keyFromName lowers its argument before comparing; an entry
// with a capital would never match. Single letters and digits need no row, being computed there.
constexpr KeyName kNamed[] = {
    {"up", Key::Up},
    {"down", Key::Down},
    {"left", Key::Left},
    {"right", Key::Right},
    {"space", Key::Space},
    {"return", Key::Return},
    {"enter", Key::Return},
    {"escape", Key::Escape},
    {"backspace", Key::Backspace},
    {"tab", Key::Tab},
    {"pageup", Key::PageUp},
    {"pagedown", Key::PageDown},
    {"leftshift", Key::LeftShift},
    {"rightshift", Key::RightShift},
    {"leftctrl", Key::LeftCtrl},
    {"rightctrl", Key::RightCtrl},
    {"f1", Key::F1},
    {"f2", Key::F2},
    {"f3", Key::F3},
    {"f4", Key::F4},
    {"f5", Key::F5},
    {"f11", Key::F11},
    {"home", Key::Home},
    {"end", Key::End},
};

struct PadName {
    const char* name;
    PadButton button;
};
constexpr PadName kPadNames[] = {
    {"south", PadButton::South},
    {"a", PadButton::South},
    {"east", PadButton::East},
    {"b", PadButton::East},
    {"west", PadButton::West},
    {"x", PadButton::West},
    {"north", PadButton::North},
    {"y", PadButton::North},
    {"back", PadButton::Back},
    {"start", PadButton::Start},
    {"leftshoulder", PadButton::LeftShoulder},
    {"rightshoulder", PadButton::RightShoulder},
    {"dpadup", PadButton::DpadUp},
    {"dpaddown", PadButton::DpadDown},
    {"dpadleft", PadButton::DpadLeft},
    {"dpadright", PadButton::DpadRight},
    {"leftstick", PadButton::LeftStick},
    {"rightstick", PadButton::RightStick},
};

// Finite matters to the range tests in parseLine: a NaN is neither below 0 nor above the limit, so
// it would slip past both.
bool number(const nlohmann::json& v, double& out) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return std::isfinite(out);
}

}  // namespace

Key keyFromName(std::string_view name) {
    std::string lower;
    for (char c : name) lower += char(std::tolower(static_cast<unsigned char>(c)));
    if (lower.size() == 1) {
        // Counts on Key listing A to Z, and Num0 to Num9 below, in order without gaps: "w" becomes
        // Key::A plus 22. Any other single character has no row in the table and ends as Unknown.
        if (lower[0] >= 'a' && lower[0] <= 'z') return Key(int(Key::A) + (lower[0] - 'a'));
        if (lower[0] >= '0' && lower[0] <= '9') return Key(int(Key::Num0) + (lower[0] - '0'));
    }
    for (const KeyName& k : kNamed)
        if (lower == k.name) return k.key;
    return Key::Unknown;
}

bool padButtonFromName(std::string_view name, PadButton& out) {
    std::string lower;
    for (char c : name) lower += char(std::tolower(static_cast<unsigned char>(c)));
    for (const PadName& p : kPadNames)
        if (lower == p.name) return out = p.button, true;
    return false;
}

// The checks made before reading leave an earlier replay in place when they refuse the file, while
// a failure once reading has begun leaves no actions at all.
bool InputReplay::load(const std::string& path, std::string& error) {
    // A folder or a FIFO in the file's place would read as nothing, or never end.
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        error = path + ": not a regular file";
        return false;
    }
    // Binary mode keeps the bytes read in step with the size on disk. A carriage return then stays
    // in the line, where parseLine takes it as white space.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the file";
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxFileBytes) {
        error = path + ": is " + std::to_string(size) + " bytes, at most " +
                std::to_string(kMaxFileBytes) + " are allowed";
        return false;
    }
    // A line at a time: memory follows the actions read, not the file's size.
    actions_.clear();
    releases_.clear();
    next_ = 0;
    std::string line, reason;
    uint64_t total = 0;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        // getline drops the newline, so one byte is added back per line. A last line without a
        // newline is counted one too high, 3 for the two bytes of "ab", hence the spare byte in
        // the limit below.
        total += line.size() + 1;
        if (total > kMaxFileBytes + 1) {  // it grew while being read
            error =
                path + ": is larger than the " + std::to_string(kMaxFileBytes) + " bytes allowed";
            actions_.clear();
            return false;
        }
        if (!parseLine(line, lineNo, reason)) {
            error = path + ":" + std::to_string(lineNo) + ": " + reason;
            for (char& c : error)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
            actions_.clear();
            return false;
        }
    }
    if (in.bad()) {
        error = path + ": cannot read the file";
        actions_.clear();
        return false;
    }
    finishLoading();
    return true;
}

bool InputReplay::parse(std::string_view text, const std::string& fileName, std::string& error) {
    actions_.clear();
    releases_.clear();
    next_ = 0;
    int lineNo = 0;
    size_t pos = 0;
    std::string reason;
    // With <= a text that is empty or ends in a newline gives one last empty line, which parseLine
    // skips. For "a\nb" the passes end at 1 and 3, and the second stops the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!parseLine(line, lineNo, reason)) {
            error = fileName + ":" + std::to_string(lineNo) + ": " + reason;
            // The reason may quote the file's own text: keep the message on one line.
            for (char& c : error)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
            actions_.clear();
            return false;
        }
        if (end == text.size()) break;
    }
    finishLoading();
    return true;
}

bool InputReplay::parseLine(std::string_view line, int lineNo, std::string& reason) {
    auto fail = [&](const std::string& why) {
        reason = why;
        return false;
    };
    if (std::all_of(line.begin(), line.end(),
                    [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
        return true;
    // The JSON reader takes a NUL byte for the end of the text, and would not see what follows.
    if (line.find('\0') != std::string_view::npos) return fail("a NUL byte in the line");
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    Action a;
    a.line = lineNo;
    int kinds = 0;
    // Fields come in the order of the object's sorted keys, not as written, so "for" is met before
    // "hold". Tests that need two fields therefore wait until after the loop.
    for (const auto& [field, v] : j.items()) {
        if (field == "at") {
            if (!number(v, a.at) || a.at < 0 || a.at > kMaxAtSeconds)
                return fail("\"at\" must be a number of seconds from 0 to " +
                            std::to_string(int(kMaxAtSeconds)));
        } else if (field == "tap") {
            if (!v.is_string() || v.get<std::string>().empty())
                return fail("\"tap\" must name an object");
            a.kind = Action::Kind::Tap, a.target = v.get<std::string>(), ++kinds;
        } else if (field == "tap_xy") {
            double x = 0, y = 0;
            if (!v.is_array() || v.size() != 2 || !number(v[0], x) || !number(v[1], y))
                return fail("\"tap_xy\" must be [x, y] in window pixels");
            a.kind = Action::Kind::TapAt, a.point = {float(x), float(y)}, ++kinds;
        } else if (field == "key" || field == "hold") {
            if (!v.is_string()) return fail("\"" + field + "\" must name a key");
            a.key = keyFromName(v.get<std::string>());
            if (a.key == Key::Unknown) return fail("unknown key \"" + v.get<std::string>() + "\"");
            a.kind = field == "key" ? Action::Kind::Key : Action::Kind::Hold, ++kinds;
        } else if (field == "pad") {
            if (!v.is_string() || !padButtonFromName(v.get<std::string>(), a.pad))
                return fail("unknown pad button " + v.dump());
            a.kind = Action::Kind::Pad, ++kinds;
        } else if (field == "for") {
            if (!number(v, a.holdFor) || a.holdFor <= 0 || a.holdFor > kMaxAtSeconds)
                return fail("\"for\" must be a number of seconds above 0, up to " +
                            std::to_string(int(kMaxAtSeconds)));
        } else {
            return fail("unknown field \"" + field + "\"");
        }
    }
    if (!j.contains("at")) return fail("missing \"at\"");
    if (kinds != 1)
        return fail("needs exactly one of \"tap\", \"tap_xy\", \"key\", \"hold\", \"pad\"");
    // One comparison catches both mistakes, as it fails whenever the two sides differ: a "hold"
    // with no "for", or a "for" beside, say, "key".
    if ((a.kind == Action::Kind::Hold) != j.contains("for"))
        return fail(a.kind == Action::Kind::Hold ? "\"hold\" needs \"for\""
                                                 : "\"for\" belongs with \"hold\"");
    actions_.push_back(std::move(a));
    return true;
}

void InputReplay::finishLoading() {
    std::stable_sort(actions_.begin(), actions_.end(),
                     [](const Action& a, const Action& b) { return a.at < b.at; });
}

// Releases go out before new presses, so a press made in this call stays down until at least the
// next one, even for a hold whose end has already passed.
void InputReplay::feed(double clock, Input& input) {
    // Releases of the last call's presses, and holds that have run their time.
    bool pointerBusy = false;
    for (auto it = releases_.begin(); it != releases_.end();) {
        // A negative time is due at once. The 1e-9, here and for presses below, absorbs rounding
        // when the clock lands a hair short of the wanted time.
        if (it->at >= 0 && clock + 1e-9 < it->at) {
            ++it;
            continue;
        }
        if (it->pointer) {
            pointerBusy = true;
            input.setMouseButton(0, false);
            input.pointerUp(0, it->point);
        } else if (it->isPad) {
            input.setPadButton(it->pad, false);
        } else {
            input.setKey(it->key, false);
        }
        it = releases_.erase(it);
    }
    while (next_ < actions_.size() && actions_[next_].at <= clock + 1e-9) {
        const Action& a = actions_[next_];
        // A press and a release of the same pointer in one frame would read as a press that
        // never ends: a tap waits for the frame after the last one's release.
        const bool tap = a.kind == Action::Kind::Tap || a.kind == Action::Kind::TapAt;
        // Leaves the whole loop, so later actions wait too and the order holds. With two taps due
        // together, the first call presses one, the second releases it and the third presses the
        // other.
        if (tap && pointerBusy) break;
        // Advanced before the switch, so a tap whose object is not found is used up rather than
        // tried again next frame. The break in that case leaves only the switch, and other due
        // actions still go in during this call.
        ++next_;
        switch (a.kind) {
            case Action::Kind::Tap:
            case Action::Kind::TapAt: {
                Vec2 p = a.point;
                if (a.kind == Action::Kind::Tap) {
                    std::optional<Vec2> found = locate ? locate(a.target) : std::nullopt;
                    if (!found) {
                        logWarn("replay", "line " + std::to_string(a.line) + ": nothing named \"" +
                                              a.target + "\" is shown; tap skipped");
                        break;
                    }
                    p = *found;
                }
                input.setMousePosition(p);
                input.setMouseButton(0, true);
                input.pointerDown(0, p);
                releases_.push_back({-1, true, Key::Unknown, p});
                pointerBusy = true;
                break;
            }
            case Action::Kind::Key:
                input.setKey(a.key, true);
                releases_.push_back({-1, false, a.key, {}});
                break;
            case Action::Kind::Hold:
                input.setKey(a.key, true);
                // The end is counted from the written time, not from the call that made the press:
                // a hold at 4.0 for 2.0 is released by the first later call whose clock reaches
                // 6.0, even if the press itself came late.
                releases_.push_back({a.at + a.holdFor, false, a.key, {}});
                break;
            case Action::Kind::Pad:
                input.setPadButton(a.pad, true);
                releases_.push_back({-1, false, Key::Unknown, {}, true, a.pad});
                break;
        }
    }
}

}  // namespace engine
