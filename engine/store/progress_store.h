#pragma once
// The progress store: 32-bit ints and floats under case-sensitive text keys. Reads and writes
// hit memory and cost nanoseconds; the values reach a durable file from a background writer,
// at scene loads, at quit and at most every 2 s while dirty.
//
// Only the game thread reads and writes values. Saving takes a snapshot on the game thread
// (a few dozen keys) and hands it to the writer thread, which does the disk work. The autosave
// clock runs on the writer thread; its snapshot is taken on the game thread's next store access.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/store/store_types.h"

namespace engine {

class ProgressStore {
public:
    /// An in-memory store with no file (tests, or before a data directory is chosen), which
    /// reports its warnings and news to `log` (nowhere when it is empty).
    explicit ProgressStore(StoreLog log = {});
    /// Saves what changed (waiting for it) and stops the writer.
    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    /// Loads `path` (or its backup when the file is damaged) and saves there from now on.
    /// Keeps the values already set in memory when the file has none of them. Saving stays
    /// off, with one warning line, while another process has the same file open, when its
    /// folder takes no new file (read-only, missing), or when the file is there but cannot be
    /// read (it is left untouched rather than replaced).
    void open(const std::string& path);
    void open(const std::string& path, const StoreOptions& options);
    const std::string& path() const;
    /// Whether values reach a file: false without one, for a second copy of the game on the
    /// same file, and for a file that could not be read.
    bool saving() const;

    /// A key never written, or written with the other type, reads as `defaultValue`.
    int32_t getInt(std::string_view key, int32_t defaultValue) const;
    /// A write replaces the key's value and type; the next read sees it at once.
    void setInt(std::string_view key, int32_t value);
    float getFloat(std::string_view key, float defaultValue) const;
    /// A non-finite value is refused (logged once): the key keeps the value it had.
    void setFloat(std::string_view key, float value);

    /// Changes of `key` make no save due on their own: the autosave clock passes them over, and
    /// they reach the file with the next save another key's change makes, or at the next
    /// requestSave() or flush() (scene load, quit). For values shared every frame (the bus's
    /// speed) that are no progress worth a durable write.
    void excludeFromAutosave(std::string_view key);

    /// Asks the writer to save soon if anything changed (scene load); never blocks on disk.
    void requestSave();
    /// Saves now and waits for it (quit). True when the file is up to date (or the store does
    /// not save, see saving()); false when the save failed or took longer than the flush
    /// timeout.
    bool flush();
    /// The last flush gave up at the flush timeout while a save was still being written (a
    /// disk that does not answer): the file holds that save or the one before it. The store
    /// then never waits for that writer again, not even when it is destroyed.
    bool gaveUpWaiting() const;
    /// Drops every value (tests); the file is not touched.
    void clearForTests();

    /// Called on the writer thread at each stage of every save, to inject faults in tests.
    void setSaveHookForTests(SaveHook hook);
    /// What the writer has done since `open` (all zero without a file).
    StoreSaveStats saveStats() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
