/*
 * Reads content files into checked values and turns the first fault into a one-line error. Text
 * comes from readContentFile, goes through parseJson, and the resulting tree is read with the
 * helpers in between. Those helpers pass the JSON path down as they descend, and every fault they
 * find leaves through refuse, which throws. They therefore belong inside the read callback of
 * parseContent, which catches the Refusal. File and syntax faults are reported through an out
 * parameter and an empty optional instead.
 */
#include "engine/core/content_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unordered_set>
#include <vector>

namespace engine {

// The field is left out for faults of the whole file, so the text is either "file: reason" or
// "file: field: reason".
std::string ContentError::message() const {
    std::string m = file + ": ";
    if (!field.empty()) m += field + ": ";
    m += reason;
    // Field names and values come from the file: keep the message on one line whatever they hold.
    for (char& c : m)
        if (c == '\n' || c == '\r') c = ' ';
    return m;
}

std::optional<std::string> readContentFile(const std::string& path, std::string& reason) {
    std::error_code ec;
    // Checked before opening, because opening a FIFO can block until a writer appears.
    if (!std::filesystem::is_regular_file(path, ec)) {
        reason = std::filesystem::exists(path, ec) ? "is not a regular file" : "cannot be read";
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(path, ec);
    // If the size cannot be read, this check is skipped and the bounded read below still limits
    // the memory used.
    if (!ec && size > content::kMaxFileBytes) {
        reason = "is " + std::to_string(size) + " bytes, at most " +
                 std::to_string(content::kMaxFileBytes) + " are allowed";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "cannot be read";
        return std::nullopt;
    }
    // Never more than the limit, even from a file that grows while it is read.
    std::string text(content::kMaxFileBytes + 1, '\0');
    // The buffer has one byte more than the limit, so a file that grew past it still arrives too
    // long and parseJson refuses it. A shorter file ends the read early, and gcount gives the
    // length to trim to.
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    return text;
}

namespace content {

[[noreturn]] void refuse(const std::string& field, std::string reason) {
    throw Refusal{field, std::move(reason)};
}

// At the root the parent is empty and the key stands alone: "stops", then with an index
// "stops[2]", then joined with "area" gives "stops[2].area".
std::string join(const std::string& parent, const std::string& key) {
    return parent.empty() ? key : parent + "." + key;
}
std::string indexed(const std::string& parent, size_t i) {
    return parent + "[" + std::to_string(i) + "]";
}

const char* typeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        default:
            return "an unknown value";
    }
}

void expectObject(const Json& j, const std::string& path,
                  std::initializer_list<const char*> allowed) {
    expectObject(j, path, allowed, {});
}

// Each key of the object is compared with both lists, and the first one found in neither is
// refused under its own path. Absent keys are not noticed here; that is left to member with
// `required`.
void expectObject(const Json& j, const std::string& path,
                  std::initializer_list<const char*> allowed,
                  std::initializer_list<std::span<const char* const>> shared) {
    if (!j.is_object()) refuse(path, std::string("expected an object, found ") + typeName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* a : allowed) known = known || it.key() == a;
        for (std::span<const char* const> group : shared)
            for (const char* a : group) known = known || it.key() == a;
        if (!known) refuse(join(path, it.key()), "unknown field");
    }
}

void expectArray(const Json& j, const std::string& path) {
    if (!j.is_array()) refuse(path, std::string("expected an array, found ") + typeName(j));
}

// The pointer refers into `obj` and is valid only while that tree lives unchanged. A key present
// with the value null is not absent: it comes back as a pointer to a null value, which the type
// checks then refuse.
const Json* member(const Json& obj, const std::string& path, const char* key, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) refuse(join(path, key), "missing");
        return nullptr;
    }
    return &*it;
}

// %g keeps six significant digits and drops trailing zeros: 0.75 gives "0.75" and 1000000 gives
// "1e+06".
std::string numberText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The limit is tested on the double, before narrowing. A value such as 1e300 is refused here
// rather than reaching the cast to float, which cannot hold it.
float toNumber(const Json& j, const std::string& path, float limit) {
    if (!j.is_number()) refuse(path, std::string("expected a number, found ") + typeName(j));
    const double v = j.get<double>();
    if (!std::isfinite(v)) refuse(path, "must be a finite number");
    if (std::fabs(v) > limit)
        refuse(path, "must be between -" + numberText(limit) + " and " + numberText(limit) +
                         ", not " + numberText(v));
    return static_cast<float>(v);
}

// The size test comes first, so both elements exist when indexed. A bad element is reported under
// its own index, such as "pos[1]".
Vec2 toVec2(const Json& j, const std::string& path, float limit) {
    if (!j.is_array() || j.size() != 2) refuse(path, "expected [x, z]");
    return {toNumber(j[0], indexed(path, 0), limit), toNumber(j[1], indexed(path, 1), limit)};
}

Vec3 toVec3(const Json& j, const std::string& path, float limit) {
    if (!j.is_array() || j.size() != 3) refuse(path, "expected [x, y, z]");
    return {toNumber(j[0], indexed(path, 0), limit), toNumber(j[1], indexed(path, 1), limit),
            toNumber(j[2], indexed(path, 2), limit)};
}

Vec4 toVec4(const Json& j, const std::string& path, float limit) {
    if (!j.is_array() || j.size() != 4) refuse(path, "expected [r, g, b, a]");
    return {toNumber(j[0], indexed(path, 0), limit), toNumber(j[1], indexed(path, 1), limit),
            toNumber(j[2], indexed(path, 2), limit), toNumber(j[3], indexed(path, 3), limit)};
}

// toVec4 applies the general number limit first, then each part is held to 0..most. With most 1,
// [0.2, 1.5, 0, 1] is refused at index 1.
Vec4 toColor(const Json& j, const std::string& path, float most) {
    const Vec4 c = toVec4(j, path);
    for (int i = 0; i < 4; ++i)
        if (c[i] < 0 || c[i] > most)
            refuse(indexed(path, size_t(i)), "must be from 0 to " + numberText(most));
    return c;
}

void readColor(const Json& obj, const std::string& path, const char* key, Vec4& out, float most) {
    if (const Json* v = member(obj, path, key, false)) out = toColor(*v, join(path, key), most);
}

void expectArrayOfAtMost(const Json& j, const std::string& path, size_t most) {
    expectArray(j, path);
    if (j.size() > most)
        refuse(path, "has " + std::to_string(j.size()) + " elements, at most " +
                         std::to_string(most) + " are allowed");
}

void atMost(const std::string& path, const char* key, float out, float most) {
    if (out > most) refuse(join(path, key), "must be at most " + numberText(most));
}

void readNumber(const Json& obj, const std::string& path, const char* key, float& out,
                bool required) {
    if (const Json* v = member(obj, path, key, required)) out = toNumber(*v, join(path, key));
}

// The test runs on `out` whether or not the key was present, so the caller's default must itself
// be greater than 0. Written as !(out > 0), it refuses NaN as well.
void readPositive(const Json& obj, const std::string& path, const char* key, float& out,
                  bool required) {
    readNumber(obj, path, key, out, required);
    if (!(out > 0)) refuse(join(path, key), "must be greater than 0");
}

// As in readPositive, a default left in place is tested too; zero is accepted.
void readNonNegative(const Json& obj, const std::string& path, const char* key, float& out) {
    readNumber(obj, path, key, out);
    if (out < 0) refuse(join(path, key), "must not be negative");
}

void readVec3(const Json& obj, const std::string& path, const char* key, Vec3& out, bool required) {
    if (const Json* v = member(obj, path, key, required)) out = toVec3(*v, join(path, key));
}

void readBoxSize(const Json& obj, const std::string& path, const char* key, Vec3& out) {
    readVec3(obj, path, key, out);
    for (int i = 0; i < 3; ++i)
        if (!(out[i] > 0)) refuse(join(path, key), "every side must be greater than 0");
}

// Gives a whole number, clamped to the ends of long long when too large, so callers must apply
// their own range. 1e3 gives 1000, 2.5 is refused as a fraction.
long long toInteger(const Json& j, const std::string& path) {
    // Asked before is_number_integer, which is also true for unsigned values; reading a value
    // above the signed maximum as signed would change it.
    if (j.is_number_unsigned()) {
        const auto u = j.get<unsigned long long>();
        return u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                   ? std::numeric_limits<long long>::max()
                   : static_cast<long long>(u);
    }
    if (j.is_number_integer()) return j.get<long long>();
    // A whole number written with an exponent (1e3, 1e300) is whole: one beyond any range
    // comes back as the largest, and the caller's range refuses it.
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (std::isfinite(d) && d == std::floor(d)) {
            constexpr double kEnd = 9.2e18;  // inside long long either way
            // Casting a double outside the range of long long is undefined, so the ends are
            // handled before the cast.
            if (d >= kEnd) return std::numeric_limits<long long>::max();
            if (d <= -kEnd) return std::numeric_limits<long long>::min();
            return static_cast<long long>(d);
        }
    }
    refuse(path, std::string("expected a whole number, found ") +
                     (j.is_number() ? "a fraction" : typeName(j)));
}

// The range is tested in long long, before the cast. `lo` and `hi` must fit in an int for the
// value to survive it.
void readInt(const Json& obj, const std::string& path, const char* key, int& out, long long lo,
             long long hi, bool required) {
    if (const Json* v = member(obj, path, key, required)) {
        const long long n = toInteger(*v, join(path, key));
        if (n < lo || n > hi)
            refuse(join(path, key),
                   "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
        out = static_cast<int>(n);
    }
}

// An empty string counts as a value and overwrites the default; only an absent key keeps it.
void readString(const Json& obj, const std::string& path, const char* key, std::string& out,
                bool required) {
    if (const Json* v = member(obj, path, key, required)) {
        if (!v->is_string())
            refuse(join(path, key), std::string("expected a string, found ") + typeName(*v));
        out = v->get<std::string>();
    }
}

void readBool(const Json& obj, const std::string& path, const char* key, bool& out) {
    if (const Json* v = member(obj, path, key, false)) {
        if (!v->is_boolean())
            refuse(join(path, key), std::string("expected true or false, found ") + typeName(*v));
        out = v->get<bool>();
    }
}

// Parses once with a callback that enforces depth and unique keys. Only if that fails on syntax or
// a number does a second parse run, to find the line.
std::optional<Json> parseJson(const std::string& text, std::string& where) {
    if (text.size() > kMaxFileBytes) {
        where = "is " + std::to_string(text.size()) + " bytes, at most " +
                std::to_string(kMaxFileBytes) + " are allowed";
        return std::nullopt;
    }
    // Local types thrown from the callback to abandon the parse at once, kept apart from the
    // library's own exceptions.
    struct TooDeep {};
    struct Twice {
        std::string key;
    };
    Json root;
    // The keys of each object being read, to refuse one given twice (JSON would keep only the
    // last, silently).
    std::vector<std::unordered_set<std::string>> keys;
    try {
        root = Json::parse(
            text,
            [&keys](int depth, Json::parse_event_t event, Json& parsed) {
                if (depth > kMaxDepth) throw TooDeep{};
                // Each object has its own set, so a key may recur in a nested or sibling object:
                // {"a":{"a":1}} passes, {"a":1,"a":2} throws Twice.
                if (event == Json::parse_event_t::object_start) keys.emplace_back();
                if (event == Json::parse_event_t::object_end && !keys.empty()) keys.pop_back();
                if (event == Json::parse_event_t::key && !keys.empty() &&
                    !keys.back().insert(parsed.get<std::string>()).second)
                    throw Twice{parsed.get<std::string>()};
                // Returning false would drop the element from the tree.
                return true;
            },
            false);
    } catch (const TooDeep&) {
        where = "is nested more than " + std::to_string(kMaxDepth) + " levels deep";
        return std::nullopt;
    } catch (const Twice& t) {
        // The key comes from the file, so it is shortened and its control characters replaced
        // before it enters the message.
        std::string key = t.key.substr(0, 64);
        for (char& c : key)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        where = "gives \"" + key + "\" twice in one object";
        return std::nullopt;
    }
    // With exceptions off, a failed parse yields a discarded value instead of throwing.
    if (!root.is_discarded()) return root;
    // Re-parse with exceptions on to learn where the text broke, as a line number a designer
    // can jump to.
    where = "not valid JSON";
    auto lineOf = [&](size_t byte) {
        const size_t upto = std::min(byte, text.size());
        return 1 + std::count(text.begin(), text.begin() + static_cast<long>(upto), '\n');
    };
    try {
        // Run only for its exception. parse_error must be caught before its base class exception,
        // or its byte offset would be lost.
        Json again = Json::parse(text);
        (void)again;
    } catch (const Json::parse_error& e) {
        where = "not valid JSON near line " + std::to_string(lineOf(e.byte));
    } catch (const Json::exception& e) {
        // A number beyond any range: the message quotes it, so find it in the text.
        const std::string what = e.what();
        // With no quotes both searches give npos, and with one quote both give the same place; a <
        // b is false in either case and the line is left out.
        const size_t a = what.find('\''), b = what.rfind('\'');
        const size_t at = a < b ? text.find(what.substr(a + 1, b - a - 1)) : std::string::npos;
        where = "not valid JSON (number out of range)";
        if (at != std::string::npos)
            where =
                "not valid JSON near line " + std::to_string(lineOf(at)) + ": number out of range";
    }
    return std::nullopt;
}

}  // namespace content
}  // namespace engine
