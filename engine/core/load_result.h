#pragma once
// What reading a content file gives: the value, or the one reason it was refused. Headers that
// only declare their loaders include this, not the JSON reader of content_reader.h.

#include <optional>
#include <string>

namespace engine {

/// Why a content file was refused.
struct ContentError {
    std::string file;
    std::string field;  ///< JSON path such as `stops[2].area.size`; empty for the whole file
    std::string reason;
    /// The one line the program prints: "file: field: reason".
    std::string message() const;
};

/// A value or the reason there is none.
template <class T>
struct LoadResult {
    std::optional<T> value;
    ContentError error;
    bool ok() const { return value.has_value(); }
    explicit operator bool() const { return ok(); }
};

}  // namespace engine
