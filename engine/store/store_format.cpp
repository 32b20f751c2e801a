// The progress file's text: checking its structure, decoding its values and encoding them
// again within the limits a reader holds a file to.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/store/store_file.h"

namespace engine {
namespace {

using json = nlohmann::ordered_json;

// The double that prints as the shortest decimal of `f` and still reads back as `f`, so the
// file says 0.1 rather than 0.10000000149011612.
double shortestDouble(float f) {
#if defined(__cpp_lib_to_chars)
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec == std::errc()) {
        double d = 0;
        auto [p, ec2] = std::from_chars(buf, end, d);
        if (ec2 == std::errc() && p == end && float(d) == f && std::signbit(d) == std::signbit(f))
            return d;
    }
#else
    // A standard library without the floating-point conversions: the fewest significant
    // digits that read back as `f` are the same decimal.
    if (std::isfinite(f)) {
        char buf[32];
        for (int digits = 1; digits <= 9; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*g", digits, double(f));
            const double d = std::strtod(buf, nullptr);
            if (float(d) == f && std::signbit(d) == std::signbit(f)) return d;
        }
    }
#endif
    return double(f);
}

// A key as a JSON string; a key that is not UTF-8 gets replacement characters rather than
// failing every save.
void appendString(std::string& out, const std::string& s) {
    out += json(s).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Walks the text once before it is turned into values, refusing what would make decoding or
// the next save costly or deep: nesting, members per object, values in all, repeated keys.
class StructureCheck final : public nlohmann::json_sax<json> {
public:
    std::string reason;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(true); }
    bool key(string_t& k) override {
        auto& keys = levels_.back().keys;
        if (!keys.insert(k).second) return fail("\"" + k + "\" appears twice in one object");
        if (keys.size() > StoreFile::kMaxMembers)
            return fail("an object has more than " + std::to_string(StoreFile::kMaxMembers) +
                        " members");
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t byte, const std::string&,
                     const nlohmann::detail::exception& e) override {
        if (e.id == 406)  // a number beyond a double
            return fail("it is not valid JSON (a number out of range near byte " +
                        std::to_string(byte) + ")");
        return fail("it is not valid JSON (byte " + std::to_string(byte) + ")");
    }

private:
    struct Level {
        std::unordered_set<std::string> keys;
    };

    bool value() {
        if (++values_ > StoreFile::kMaxValues)
            return fail("it holds more than " + std::to_string(StoreFile::kMaxValues) + " values");
        return true;
    }
    bool open(bool object) {
        if (!value()) return false;
        if (levels_.size() >= size_t(StoreFile::kMaxDepth))
            return fail("it is nested more than " + std::to_string(StoreFile::kMaxDepth) +
                        " levels deep");
        levels_.emplace_back();
        (void)object;
        return true;
    }
    bool close() {
        levels_.pop_back();
        return true;
    }
    bool fail(std::string why) {
        if (reason.empty()) reason = std::move(why);
        return false;
    }

    std::vector<Level> levels_;
    size_t values_ = 0;
};

void decodeInts(const json& ints, StoreEntries& out, std::vector<std::string>& dropped) {
    for (const auto& [key, v] : ints.items()) {
        bool ok = false;
        int64_t value = 0;
        if (v.is_number_unsigned()) {
            ok = v.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
            value = ok ? int64_t(v.get<uint64_t>()) : 0;
        } else if (v.is_number_integer()) {
            value = v.get<int64_t>();
            ok = value >= std::numeric_limits<int32_t>::min() &&
                 value <= std::numeric_limits<int32_t>::max();
        }
        if (ok)
            out.emplace_back(key, StoreValue::ofInt(int32_t(value)));
        else
            dropped.push_back("ints." + key + " is not a 32-bit integer");
    }
}

void decodeFloats(const json& floats, StoreEntries& out, std::vector<std::string>& dropped) {
    for (const auto& [key, v] : floats.items()) {
        const float f = v.is_number() ? float(v.get<double>()) : 0.0f;
        if (v.is_number() && std::isfinite(f))
            out.emplace_back(key, StoreValue::ofFloat(f));
        else
            dropped.push_back("floats." + key + " is not a finite 32-bit number");
    }
}

}  // namespace

bool StoreValue::sameAs(const StoreValue& o) const {
    if (type != o.type) return false;
    if (type == StoreType::Int) return i == o.i;
    uint32_t a = 0, b = 0;
    std::memcpy(&a, &f, sizeof a);
    std::memcpy(&b, &o.f, sizeof b);
    return a == b;
}

bool StoreFile::decode(std::string_view text, StoreDocument& out, std::string& reason) {
    if (text.empty()) {
        reason = "it is empty";
        return false;
    }
    StructureCheck check;
    if (!json::sax_parse(text, &check)) {
        reason = check.reason.empty() ? "it is not valid JSON" : check.reason;
        return false;
    }
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception&) {
        reason = "it is not valid JSON";
        return false;
    }
    if (!j.is_object()) {
        reason = "it is not a JSON object";
        return false;
    }
    auto version = j.find("version");
    if (version == j.end() || !version->is_number_integer() || version->get<int64_t>() < 1) {
        reason = "it has no valid format version";
        return false;
    }

    StoreDocument doc;
    doc.version = version->get<int64_t>();
    for (const auto& [key, v] : j.items()) {
        if (key == "version") continue;
        if ((key == "ints" || key == "floats") && !v.is_object()) {
            reason = "\"" + key + "\" is not an object";
            return false;
        }
        if (key == "ints")
            decodeInts(v, doc.values, doc.dropped);
        else if (key == "floats")
            decodeFloats(v, doc.values, doc.dropped);
        else
            doc.extras.push_back({key, v});  // keys are unique: checked above
    }
    std::stable_sort(doc.values.begin(), doc.values.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // A key both an int and a float keeps its int (ints come first for equal keys only when
    // the file lists "ints" first, so pick by type).
    StoreEntries unique;
    unique.reserve(doc.values.size());
    for (auto& e : doc.values) {
        if (!unique.empty() && unique.back().first == e.first) {
            StoreEntries::value_type& kept = unique.back();
            if (kept.second.type == StoreType::Float) std::swap(kept, e);
            doc.dropped.push_back("floats." + e.first + " is also an int");
            continue;
        }
        unique.push_back(std::move(e));
    }
    doc.values = std::move(unique);
    out = std::move(doc);
    return true;
}

std::string StoreFile::encode(const StoreDocument& header, const StoreEntries& values,
                              size_t maxBytes, EncodeDrops* drops) {
    // Each value as it is written, `"key":value`, once per key as written (keys that are not
    // UTF-8 come out with replacement characters and may meet another key).
    struct Member {
        std::string text;
        std::string key;  ///< as written, for sorting and repeats
        StoreType type;
        bool used;
    };
    std::vector<Member> members;
    members.reserve(values.size());
    for (const auto& [key, v] : values) {
        if (v.type == StoreType::Float && !std::isfinite(v.f)) continue;
        Member m;
        appendString(m.key, key);
        m.text =
            m.key + ':' +
            (v.type == StoreType::Int ? std::to_string(v.i) : json(shortestDouble(v.f)).dump());
        m.type = v.type;
        m.used = v.used;
        members.push_back(std::move(m));
    }
    // Which go in: those used this run first, in key order, then the rest; each while the file
    // stays within every limit the reader holds it to.
    std::stable_sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
        return a.used != b.used ? a.used : a.key < b.key;
    });
    std::string extras;
    size_t extraValues = 0, extraMembers = 0;
    if (header.extras.is_object())
        for (const auto& [key, member] : header.extras.items()) {
            if (key == "version" || key == "ints" || key == "floats") continue;
            extras += ',';
            appendString(extras, key);
            extras += ':' + member.dump(-1, ' ', false, json::error_handler_t::replace);
            ++extraMembers;
            // The member and everything inside it, as the reader counts them.
            std::vector<const json*> stack{&member};
            while (!stack.empty()) {
                const json* j = stack.back();
                stack.pop_back();
                ++extraValues;
                if (j->is_structured())
                    for (const auto& inner : *j) stack.push_back(&inner);
            }
        }
    const std::string versionText =
        "{\"version\":" + std::to_string(std::max(kFormatVersion, header.version));
    // The root, the version, "ints" and "floats"; the braces, the two names and "}\n".
    constexpr size_t kFixedValues = 4;
    const size_t fixedBytes =
        versionText.size() + std::string(",\"ints\":{},\"floats\":{}}\n").size();

    EncodeDrops dropped;
    size_t bytes = fixedBytes, valueCount = kFixedValues, ints = 0, floats = 0;
    bool keepExtras = extraMembers == 0;
    auto addExtras = [&] {
        if (keepExtras) return;
        if (bytes + extras.size() <= maxBytes && valueCount + extraValues <= kMaxValues &&
            3 + extraMembers <= kMaxMembers) {
            bytes += extras.size();
            valueCount += extraValues;
            keepExtras = true;
        }
    };
    std::vector<const Member*> kept;
    std::unordered_set<std::string_view> seen;
    bool usedDone = false;
    for (const Member& m : members) {
        if (!m.used && !usedDone) {
            addExtras();
            usedDone = true;
        }
        if (!seen.insert(m.key).second) continue;  // the same key as written: once
        size_t& count = m.type == StoreType::Int ? ints : floats;
        const size_t cost = m.text.size() + 1;  // and its comma
        if (count + 1 > kMaxMembers || valueCount + 1 > kMaxValues || bytes + cost > maxBytes) {
            ++dropped.values;
            continue;
        }
        ++count;
        ++valueCount;
        bytes += cost;
        kept.push_back(&m);
    }
    if (!usedDone) addExtras();
    dropped.extras = !keepExtras;
    if (drops) *drops = dropped;

    // Version first, then the values sorted by key, then what a newer version added.
    std::sort(kept.begin(), kept.end(), [](auto* a, auto* b) { return a->key < b->key; });
    std::string out;
    out.reserve(bytes);
    out += versionText;
    for (const StoreType type : {StoreType::Int, StoreType::Float}) {
        out += type == StoreType::Int ? ",\"ints\":{" : "},\"floats\":{";
        bool first = true;
        for (const Member* m : kept) {
            if (m->type != type) continue;
            if (!first) out += ',';
            first = false;
            out += m->text;
        }
    }
    out += '}';
    if (keepExtras) out += extras;
    out += "}\n";
    return out;
}

}  // namespace engine
