#pragma once
// Small types shared by the progress store, its file code and its writer thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

class ManualClock;
class StoreFileSystem;

/// How the progress store saves; the defaults are what the game uses.
struct StoreOptions {
    double autosaveSeconds = 2.0;       ///< seconds between saves while values keep changing
    double flushTimeoutSeconds = 10.0;  ///< longest wait of a flush on a stuck disk, seconds
    size_t maxFileBytes = 4u << 20;     ///< a larger file is treated as damaged, bytes
    /// The autosave clock; null: the steady clock. Must outlive the store.
    ManualClock* clock = nullptr;
    /// The file system saves go through; null: the real one. Must outlive the store.
    StoreFileSystem* fileSystem = nullptr;
};

/// Counters of the writer's work since the file was opened.
struct StoreSaveStats {
    uint64_t writes = 0;    ///< saves that reached the file
    uint64_t failures = 0;  ///< saves that failed (each retry counts)
};

/// The stages of a save where a test may inject a fault: throwing fails the save, ending the
/// process models a crash at that point.
enum class SaveStage {
    TempWritten,  ///< the new file is written and synced under its temporary name
    BackupKept,   ///< the previous file has the second name that becomes the backup; the new
                  ///< one is not in place yet
};
/// Called on the writer thread at each stage of every save.
using SaveHook = std::function<void(SaveStage)>;

/// What a line the store reports is: news (saving works again, no writer thread) or a warning
/// (a damaged or busy file, a save that failed, a value refused).
enum class StoreNote { Info, Warning };
/// Where a store reports its lines. Called on the game thread and on the writer thread; empty,
/// the store says nothing.
using StoreLog = std::function<void(StoreNote, std::string_view message)>;

}  // namespace engine
