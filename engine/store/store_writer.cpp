#include "engine/store/store_writer.h"

#include <chrono>
#include <system_error>
#include <utility>

namespace engine {

StoreWriter::StoreWriter(std::string path, StoreDocument header, double periodSeconds,
                         std::atomic<bool>& tick, ManualClock* clock, StoreLog log,
                         StoreFileSystem* fileSystem, size_t maxFileBytes)
    : path_(std::move(path)),
      header_(std::move(header)),
      periodSeconds_(periodSeconds),
      tick_(tick),
      clock_(clock),
      log_(std::move(log)),
      fs_(fileSystem ? *fileSystem : StoreFileSystem::posix()),
      maxFileBytes_(maxFileBytes) {
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error& e) {
        // A program without threads (a browser page) writes each snapshot as it is handed
        // over; its autosave clock is the caller's, through requestSave().
        inline_ = true;
        say(StoreNote::Info, std::string("no writer thread (") + e.what() +
                                 "): snapshots are written as they are handed over");
    }
    if (clock_) clockSubscription_ = clock_->subscribe(periodSeconds_, [this] { clockTicked(); });
}

void StoreWriter::say(StoreNote note, const std::string& line) const {
    if (log_) log_(note, line);
}

void StoreWriter::clockTicked() {
    // Raised here, on the clock's thread, so that the game thread's next store access after
    // an advance sees it without waiting for the writer.
    tick_.store(true, std::memory_order_relaxed);
    {
        std::lock_guard lock(mutex_);
        clockTick_ = true;
    }
    changed_.notify_all();
}

StoreWriter::~StoreWriter() {
    if (clock_) clock_->unsubscribe(clockSubscription_);
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    } else if (unsaved_ && unsaved_->generation > lastAttempted_) {
        std::unique_lock lock(mutex_);
        attempt(lock);
    }
}

void StoreWriter::submit(StoreEntries values) {
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->values = std::move(values);
    {
        std::lock_guard lock(mutex_);
        snapshot->generation = ++generation_;
        unsaved_ = std::move(snapshot);
    }
    changed_.notify_all();
    if (inline_) {
        std::unique_lock lock(mutex_);
        attempt(lock);
    }
}

bool StoreWriter::flush(double timeoutSeconds) {
    std::unique_lock lock(mutex_);
    if (!unsaved_) return true;
    if (inline_) {
        attempt(lock);
        return !unsaved_;
    }
    const uint64_t target = unsaved_->generation;
    const uint64_t attemptsBefore = attemptsFinished_;
    // Already tried and failed: try again now rather than at the next tick.
    if (target <= lastAttempted_ && !writing_) retryNow_ = true;
    changed_.notify_all();
    changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] {
        return !unsaved_ ||
               (!writing_ && lastAttempted_ >= target && attemptsFinished_ > attemptsBefore);
    });
    return !unsaved_;
}

bool StoreWriter::writing() const {
    std::lock_guard lock(mutex_);
    return writing_;
}

bool StoreWriter::upToDate() const {
    std::lock_guard lock(mutex_);
    return !unsaved_;
}

void StoreWriter::abandon() {
    if (clock_) clock_->unsubscribe(clockSubscription_);
    thread_.detach();
}

void StoreWriter::setHook(SaveHook hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

StoreSaveStats StoreWriter::stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

void StoreWriter::run() {
    using Clock = std::chrono::steady_clock;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(periodSeconds_));
    auto nextTick = Clock::now() + period;
    // A failed snapshot is no longer fresh, which keeps the loop from spinning on a broken disk.
    auto fresh = [&] { return unsaved_ && unsaved_->generation > lastAttempted_; };

    std::unique_lock lock(mutex_);
    for (;;) {
        auto woken = [&] { return stop_ || retryNow_ || clockTick_ || fresh(); };
        if (clock_)
            changed_.wait(lock, woken);
        else
            changed_.wait_until(lock, nextTick, woken);
        bool ticked = false;
        if (clock_) {
            ticked = clockTick_;
            clockTick_ = false;
        } else if (Clock::now() >= nextTick) {
            ticked = true;
            // Counted from now, so a long save is not followed by a burst of overdue ticks.
            nextTick = Clock::now() + period;
            // The game thread takes a snapshot on its next store access if anything changed.
            tick_.store(true, std::memory_order_relaxed);
        }
        const bool retry = unsaved_ && (retryNow_ || (ticked && failing_));
        // Cleared even when nothing is unsaved, or `woken` would stay true and the loop would
        // never sleep.
        retryNow_ = false;
        if (fresh() || retry) attempt(lock);
        // An untried snapshot earns another round after stop_; one already tried does not, even if
        // it failed, so a broken disk cannot keep the thread going.
        if (stop_ && !fresh()) break;
    }
}

void StoreWriter::attempt(std::unique_lock<std::mutex>& lock) {
    const std::shared_ptr<const Snapshot> snapshot = unsaved_;
    const SaveHook hook = hook_;
    writing_ = true;
    lastAttempted_ = snapshot->generation;
    lock.unlock();

    std::string error;
    bool ok = false;
    try {
        StoreFile::EncodeDrops drops;
        const std::string text =
            StoreFile::encode(header_, snapshot->values, maxFileBytes_, &drops);
        // The file never grows past what the next start would read: what does not fit is
        // left out, keys this game does not use first, and said once.
        if ((drops.values > 0 || drops.extras) && !saidDropped_) {
            saidDropped_ = true;
            say(StoreNote::Warning,
                path_ + " would grow past the limits of a progress file: left out " +
                    std::to_string(drops.values) + " value(s)" +
                    (drops.extras ? " and the members unknown to this version" : "") +
                    ", the game's own first kept (said once)");
        }
        ok = StoreFile::writeAtomically(path_, text, hook, error, fs_);
    } catch (const std::exception& e) {
        error = e.what();
    }

    // Log before publishing the outcome, so that whoever sees the outcome also sees the line.
    // failing_ and failedInARow_ belong to this thread alone.
    if (ok && failing_) {
        say(StoreNote::Info, "saved " + path_ + " again after " + std::to_string(failedInARow_) +
                                 " failed attempt(s)");
    } else if (!ok && !failing_) {
        say(StoreNote::Warning, "cannot save " + path_ + ": " + error +
                                    "; the values stay in memory and the save is retried");
    }
    failing_ = !ok;
    failedInARow_ = ok ? 0 : failedInARow_ + 1;

    lock.lock();
    writing_ = false;
    ++attemptsFinished_;
    if (ok) {
        ++stats_.writes;
        if (unsaved_ == snapshot) unsaved_.reset();
    } else {
        ++stats_.failures;
    }
    changed_.notify_all();
}

}  // namespace engine
