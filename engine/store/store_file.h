#pragma once
// The progress file on disk: checking and decoding it, recovering from a damaged one, and
// writing a new one atomically. Used by the progress store and its writer thread only.
//
// Format: one JSON object, written compactly
//   {"version":1,"ints":{"UserCash":500},"floats":{"BusSpeed":0.0}}
// Keys are kept verbatim. Any other top-level member (written by a newer version of the game)
// is kept and written back unchanged, and so is a higher version number.
//
// Hard limits keep a hostile file from costing more than a glance: its size, how deeply it
// nests, how many members one object and the whole file hold. A file beyond any of them, one
// that is not JSON, or one whose layout is wrong is damaged: it is set aside and the backup (or
// a fresh start) is used. A single value of the wrong type is dropped with a warning and the
// rest of the file kept.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/store/store_fs.h"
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
    /// Read or written this run (not only loaded from the file): such values are the last to
    /// be left out of a file that would grow past its limits.
    bool used = false;
};

using StoreEntries = std::vector<std::pair<std::string, StoreValue>>;

/// What a progress file holds.
struct StoreDocument {
    int64_t version = 0;  ///< 0 when there was no file
    StoreEntries values;  ///< in file order (sorted by key)
    nlohmann::ordered_json extras =
        nlohmann::ordered_json::object();  ///< members unknown here, in file order
    /// Values left out because they fail their type ("ints.UserCash: not a 32-bit integer").
    std::vector<std::string> dropped;
};

class StoreFile {
public:
    /// The format version this build writes.
    static constexpr int64_t kFormatVersion = 1;
    /// Files larger than this are treated as damaged without being parsed (bytes).
    static constexpr size_t kDefaultMaxBytes = StoreOptions{}.maxFileBytes;
    /// Deepest nesting of objects and arrays a file may have (the format itself needs 2).
    static constexpr int kMaxDepth = 32;
    /// Most members one object (such as "ints") may have.
    static constexpr size_t kMaxMembers = 1024;
    /// Most values (members and array elements, at every depth) a whole file may have.
    static constexpr size_t kMaxValues = 65536;

    static std::string backupPath(const std::string& path) { return path + ".bak"; }
    /// The first name a damaged file is set aside under; later ones get ".2", ".3", ...
    static std::string corruptPath(const std::string& path) { return path + ".corrupt"; }
    /// Temporary files of a save start with this and end with the process id and a count.
    static std::string tempPrefix(const std::string& path) { return path + ".tmp."; }

    /// Decodes `text`; false with `reason` set when it is not a valid progress file.
    static bool decode(std::string_view text, StoreDocument& out, std::string& reason);
    /// What encode() left out to stay within the limits read() keeps.
    struct EncodeDrops {
        size_t values = 0;    ///< values left out
        bool extras = false;  ///< the members unknown here were left out
    };
    /// The file text for `values`, keeping `header`'s version (when newer) and extras. Costs
    /// time linear in its length. Non-finite floats cannot be JSON numbers and are left out.
    /// The text always passes the limits read() holds a file to (`maxBytes`, members per
    /// object, values in all): when it would not, values not `used` this run are left out
    /// first (the last keys first), then the unknown members, then the last of the used ones.
    /// `drops`, when given, says what was left out.
    static std::string encode(const StoreDocument& header, const StoreEntries& values,
                              size_t maxBytes = kDefaultMaxBytes, EncodeDrops* drops = nullptr);

    enum class ReadStatus {
        Missing,     ///< nothing there
        Ok,          ///< a good file
        Damaged,     ///< something there that is not a good progress file
        Unreadable,  ///< a file the system will not let us read (permissions, I/O error)
    };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        StoreDocument document;
        std::string reason;  ///< why the file is damaged or unreadable
    };
    /// Reads and decodes one file. Only a regular file is opened: a symbolic link, a folder
    /// or a FIFO is damaged, and nothing ever waits on one.
    static ReadResult read(const std::string& path, size_t maxBytes = kDefaultMaxBytes,
                           StoreFileSystem& fs = StoreFileSystem::posix());

    struct LoadResult {
        StoreDocument document;  ///< empty when neither the file nor its backup could be used
        bool fromBackup = false;
        /// False when a file that could not be read is in the way: saving would replace it.
        bool canSave = true;
        std::string warning;  ///< one line for the log when something was wrong, else empty
    };
    /// Reads `path`; a damaged file is set aside (see corruptPath) and the backup is used
    /// instead (a damaged backup is set aside too), else nothing. A file that cannot be read
    /// is left where it is and saving is turned off.
    static LoadResult load(const std::string& path, size_t maxBytes = kDefaultMaxBytes,
                           StoreFileSystem& fs = StoreFileSystem::posix());

    /// Writes `text` to `path` atomically: a temporary file of this process, created afresh in
    /// the same directory, synced; the previous file kept as the backup; the rename; then a
    /// sync of the directory. False with `error` set when any step fails; unless the failure
    /// came after the rename, `path` and its backup then hold exactly what they held before.
    /// An exception from `hook` fails the save the same way.
    static bool writeAtomically(const std::string& path, std::string_view text,
                                const SaveHook& hook, std::string& error,
                                StoreFileSystem& fs = StoreFileSystem::posix());

    /// Removes what saves stopped halfway left in the folder (temporary files and links).
    /// Only for the process that holds the file's lock.
    static void removeLeftovers(const std::string& path);
};

}  // namespace engine
