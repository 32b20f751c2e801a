#pragma once
// The progress store's background writer: takes snapshots handed over by the game thread and
// writes them to the progress file, so that a slow disk never stalls a frame. It also keeps the
// autosave clock (raising a flag the game thread looks at on its next store access) and retries
// a failed save on every tick, logging the failure once and the recovery once.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/store/store_clock.h"
#include "engine/store/store_file.h"

namespace engine {

class StoreWriter {
public:
    /// Starts the thread. `header` carries the loaded file's version and unknown members, which
    /// every save writes back. `tick` is raised every `periodSeconds`, of `clock` when there is
    /// one (raised on the thread that advances it), else of the steady clock. Failures and
    /// recoveries are reported to `log`.
    StoreWriter(std::string path, StoreDocument header, double periodSeconds,
                std::atomic<bool>& tick, ManualClock* clock = nullptr, StoreLog log = {},
                StoreFileSystem* fileSystem = nullptr,
                size_t maxFileBytes = StoreFile::kDefaultMaxBytes);
    /// Makes a last attempt at a snapshot not yet tried, then stops the thread.
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    /// Hands over the values to write; the writer starts on them at once. Never waits on disk.
    void submit(StoreEntries values);
    /// Waits until the latest snapshot is on disk, or an attempt at it (a retry when it failed
    /// before) has failed, or `timeoutSeconds` have passed. True when nothing is left unsaved.
    bool flush(double timeoutSeconds);

    /// A save is on the disk right now (a flush that timed out may have left it there).
    bool writing() const;
    /// Every snapshot handed over has reached the file.
    bool upToDate() const;
    /// Lets the thread go without waiting for it: for an exit that has waited the flush
    /// timeout on a disk that does not answer. The writer must then never be destroyed.
    void abandon();

    void setHook(SaveHook hook);
    StoreSaveStats stats() const;

private:
    struct Snapshot {
        uint64_t generation = 0;
        StoreEntries values;
    };

    void run();
    /// The manual clock ticked (called on the thread that advanced it).
    void clockTicked();
    /// Writes `unsaved_` with the lock released during the disk work.
    void attempt(std::unique_lock<std::mutex>& lock);
    void say(StoreNote note, const std::string& line) const;

    const std::string path_;
    const StoreDocument header_;
    const double periodSeconds_;
    std::atomic<bool>& tick_;
    ManualClock* const clock_;
    const StoreLog log_;
    StoreFileSystem& fs_;
    const size_t maxFileBytes_;  ///< no save is larger: the reader would refuse it
    uint64_t clockSubscription_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::shared_ptr<const Snapshot> unsaved_;  ///< newest snapshot not yet on disk
    uint64_t generation_ = 0;                  ///< of the newest snapshot handed over
    uint64_t lastAttempted_ = 0;               ///< generation of the newest attempt
    uint64_t attemptsFinished_ = 0;
    bool writing_ = false;
    bool retryNow_ = false;
    bool stop_ = false;
    bool inline_ = false;        ///< no thread could be started: the caller's thread writes
    bool clockTick_ = false;     ///< the manual clock ticked since the writer last looked
    bool failing_ = false;       ///< the last attempt failed; writer thread only
    bool saidDropped_ = false;   ///< values left out to keep within the limits were logged
    uint64_t failedInARow_ = 0;  ///< writer thread only
    SaveHook hook_;
    StoreSaveStats stats_;

    std::thread thread_;  // last: starts once everything above is set up
};

}  // namespace engine
