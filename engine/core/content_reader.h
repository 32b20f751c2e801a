#pragma once
// Reading content files (levels, buses) strictly: every number finite and bounded, every field
// known, the file's size and nesting bounded, and the first fault refused with one line naming
// the file, the field as a JSON path (`stops[2].area.size`) and the reason. Readers throw a
// Refusal through these helpers; parseContent turns it into the error, so nothing escapes a
// load.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/load_result.h"
#include "engine/core/math.h"

namespace engine {

namespace content {

using Json = nlohmann::json;

// Bounds on every content file, so that a file that passes validation builds in bounded time
// and memory: far beyond any real content, far short of what would exhaust memory.
constexpr size_t kMaxFileBytes = 4u << 20;  ///< one file, bytes
constexpr int kMaxDepth = 64;               ///< nesting of objects and arrays
constexpr float kMaxNumber = 1e6f;          ///< |value| of a number unless a reader says less

/// A fault found while reading: thrown by the helpers, caught by parseContent.
struct Refusal {
    std::string field;
    std::string reason;
};

[[noreturn]] void refuse(const std::string& field, std::string reason);
std::string join(const std::string& parent, const std::string& key);
std::string indexed(const std::string& parent, size_t i);
/// "a number", "an array", ... for messages.
const char* typeName(const Json& j);

/// Refuses anything but an object holding only the `allowed` keys: a misspelt name never
/// falls back to a default silently.
void expectObject(const Json& j, const std::string& path,
                  std::initializer_list<const char*> allowed);
/// The same, with the keys of groups of fields that several kinds of file share allowed too.
void expectObject(const Json& j, const std::string& path,
                  std::initializer_list<const char*> allowed,
                  std::initializer_list<std::span<const char* const>> shared);
void expectArray(const Json& j, const std::string& path);
/// An array of at most `most` elements.
void expectArrayOfAtMost(const Json& j, const std::string& path, size_t most);
/// The member `key` of `obj`, or null when absent and optional.
const Json* member(const Json& obj, const std::string& path, const char* key, bool required);

/// `v` as a designer would write it, for messages.
std::string numberText(double v);
/// A finite number no larger than `limit` either way.
float toNumber(const Json& j, const std::string& path, float limit = kMaxNumber);
Vec2 toVec2(const Json& j, const std::string& path, float limit = kMaxNumber);
Vec3 toVec3(const Json& j, const std::string& path, float limit = kMaxNumber);
Vec4 toVec4(const Json& j, const std::string& path, float limit = kMaxNumber);
/// A colour [r, g, b, a], each part from 0 to `most` (1: no brighter than white).
Vec4 toColor(const Json& j, const std::string& path, float most = 1);
long long toInteger(const Json& j, const std::string& path);
/// `out` (already read from `key`) must not exceed `most`.
void atMost(const std::string& path, const char* key, float out, float most);

/// Reads an optional (or required) number into `out`, keeping the default when absent.
void readNumber(const Json& obj, const std::string& path, const char* key, float& out,
                bool required = false);
void readPositive(const Json& obj, const std::string& path, const char* key, float& out,
                  bool required = false);
void readNonNegative(const Json& obj, const std::string& path, const char* key, float& out);
void readVec3(const Json& obj, const std::string& path, const char* key, Vec3& out,
              bool required = false);
/// Three sides of a box, each greater than 0.
void readBoxSize(const Json& obj, const std::string& path, const char* key, Vec3& out);
void readInt(const Json& obj, const std::string& path, const char* key, int& out, long long lo,
             long long hi, bool required = false);
void readString(const Json& obj, const std::string& path, const char* key, std::string& out,
                bool required = false);
void readBool(const Json& obj, const std::string& path, const char* key, bool& out);
/// Reads an optional colour (see toColor) into `out`, keeping the default when absent.
void readColor(const Json& obj, const std::string& path, const char* key, Vec4& out,
               float most = 1);

template <class E>
void readEnum(const Json& obj, const std::string& path, const char* key, E& out,
              std::initializer_list<std::pair<const char*, E>> names) {
    std::string text;
    readString(obj, path, key, text);
    if (text.empty() && !obj.contains(key)) return;
    std::string allowed;
    for (const auto& [name, value] : names) {
        if (text == name) {
            out = value;
            return;
        }
        allowed += (allowed.empty() ? "" : ", ") + std::string(name);
    }
    refuse(join(path, key), "\"" + text + "\" is not one of " + allowed);
}

/// Parses `text` as JSON; on a syntax error, a text too large or nested too deep returns
/// nothing and sets `where` to the reason, with the line a designer can jump to.
std::optional<Json> parseJson(const std::string& text, std::string& where);

}  // namespace content

/// Parses `text` (named `file` in errors) and hands the root to `read`, which refuses faults
/// through the content helpers.
template <class T>
LoadResult<T> parseContent(const std::string& text, const std::string& file,
                           const std::function<T(const content::Json&)>& read) {
    LoadResult<T> result;
    std::string where;
    std::optional<content::Json> root = content::parseJson(text, where);
    if (!root) {
        result.error = {file, "", where};
        return result;
    }
    try {
        result.value = read(*root);
    } catch (const content::Refusal& r) {
        result.error = {file, r.field, r.reason};
    }
    return result;
}

/// The whole of the regular file at `path` (a FIFO or a device in a file's place must not hang
/// the start or feed it without end), or nothing with `reason` set: not a regular file, larger
/// than kMaxFileBytes, cannot be read.
std::optional<std::string> readContentFile(const std::string& path, std::string& reason);

/// Reads the file at `path` and hands its text to `parse(text, file)`; a file that cannot be
/// read is refused as a whole.
template <class Parse>
auto loadContent(const std::string& path, Parse&& parse) -> decltype(parse(std::string(), path)) {
    std::string reason;
    const std::optional<std::string> text = readContentFile(path, reason);
    if (!text) {
        decltype(parse(std::string(), path)) refused;
        refused.error = {path, "", reason};
        return refused;
    }
    return parse(*text, path);
}

/// Reads the numbered files of `dir` named by `pattern` (a printf pattern taking the number,
/// "level%02d.json") from 1 on with `load(path)`: exactly `count` of them, or with `count` 0 as
/// many as follow one another (at least one). Each file's own number, `numberOf(item)`, must
/// match its name; a mismatch is refused on `field`.
template <class T, class Load, class NumberOf>
LoadResult<std::vector<T>> loadNumberedContent(const std::string& dir, const char* pattern,
                                               int count, const char* field, Load&& load,
                                               NumberOf&& numberOf) {
    namespace fs = std::filesystem;
    auto pathOf = [&](int n) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, n);
        return (fs::path(dir) / name).string();
    };
    LoadResult<std::vector<T>> result;
    std::vector<T> items;
    for (int n = 1; count == 0 || n <= count; ++n) {
        const std::string path = pathOf(n);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(path, ec))) {
            if (count == 0) break;
            result.error = {path, "", "is missing"};
            return result;
        }
        LoadResult<T> one = load(path);
        if (!one) {
            result.error = one.error;
            return result;
        }
        if (const int own = numberOf(*one.value); own != n) {
            result.error = {
                path, field,
                "is " + std::to_string(own) + ", the file name says " + std::to_string(n)};
            return result;
        }
        items.push_back(std::move(*one.value));
    }
    if (items.empty()) {
        result.error = {pathOf(1), "", "cannot be read"};
        return result;
    }
    result.value = std::move(items);
    return result;
}

}  // namespace engine
