#pragma once
// The progress file on disk: checking and decoding it, recovering from a damaged one, and
// writing a new one atomically. Used by the progress store and its writer thread only.
//
// Format: one JSON object
//   {"version": 1, "ints": {"UserCash": 500}, "floats": {"BusSpeed": 0.0}}
// Keys are kept verbatim. Any other top-level member (written by a newer version of the game)
// is kept and written back unchanged, and so is a higher version number.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/store/store_types.h"

namespace engine {

enum class StoreType : uint8_t { Int, Float };

/// One stored value: `i` is meaningful for an int, `f` for a float.
struct StoreValue {
    StoreType type = StoreType::Int;
    int32_t i = 0;
    float f = 0.0f;

    static StoreValue ofInt(int32_t v) { return {StoreType::Int, v, 0.0f}; }
    static StoreValue ofFloat(float v) { return {StoreType::Float, 0, v}; }
    /// Same type and same bits (so NaN equals NaN and 0.0 differs from -0.0).
    bool sameAs(const StoreValue& o) const;
};

using StoreEntries = std::vector<std::pair<std::string, StoreValue>>;

/// What a progress file holds.
struct StoreDocument {
    int64_t version = 0;  ///< 0 when there was no file
    StoreEntries values;  ///< in file order (sorted by key)
    nlohmann::ordered_json extras =
        nlohmann::ordered_json::object();  ///< members unknown here, in file order
};

class StoreFile {
public:
    /// The format version this build writes.
    static constexpr int64_t kFormatVersion = 1;
    /// Files larger than this are treated as damaged without being parsed (bytes).
    static constexpr size_t kDefaultMaxBytes = StoreOptions{}.maxFileBytes;

    static std::string backupPath(const std::string& path) { return path + ".bak"; }
    static std::string tempPath(const std::string& path) { return path + ".tmp"; }
    static std::string backupLinkPath(const std::string& path) { return path + ".bak.tmp"; }
    static std::string corruptPath(const std::string& path) { return path + ".corrupt"; }

    /// Decodes `text`; false with `reason` set when it is not a valid progress file.
    static bool decode(std::string_view text, StoreDocument& out, std::string& reason);
    /// The file text for `values`, keeping `header`'s version (when newer) and extras.
    /// Non-finite floats cannot be written as JSON numbers and are left out.
    static std::string encode(const StoreDocument& header, const StoreEntries& values);

    enum class ReadStatus { Missing, Ok, Damaged };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        StoreDocument document;
        std::string reason;  ///< why the file is damaged
    };
    /// Reads and decodes one file.
    static ReadResult read(const std::string& path, size_t maxBytes = kDefaultMaxBytes);

    struct LoadResult {
        StoreDocument document;  ///< empty when neither the file nor its backup could be used
        bool fromBackup = false;
        std::string warning;  ///< one line for the log when something was wrong, else empty
    };
    /// Reads `path`; a damaged file is renamed aside with a ".corrupt" suffix and the backup is
    /// used instead (a damaged backup is renamed aside too), else nothing.
    static LoadResult load(const std::string& path, size_t maxBytes = kDefaultMaxBytes);

    /// Writes `text` to `path` atomically: a temporary file in the same directory, synced,
    /// the previous file kept as the backup, the rename, then a sync of the directory.
    /// False with `error` set when any step fails; `path` then still holds the previous file.
    /// An exception from `hook` fails the save the same way.
    static bool writeAtomically(const std::string& path, std::string_view text,
                                const SaveHook& hook, std::string& error);
};

}  // namespace engine
