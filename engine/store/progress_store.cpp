#include "engine/store/progress_store.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/store/store_file.h"
#include "engine/store/store_lock.h"
#include "engine/store/store_writer.h"

namespace engine {
namespace {

// Lets find() take a string_view, so that reading or writing an existing key allocates nothing.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const noexcept {
        return std::hash<std::string_view>{}(key);
    }
};

}  // namespace

struct ProgressStore::Impl {
    std::unordered_map<std::string, StoreValue, KeyHash, std::equal_to<>> values;
    bool dirty = false;  ///< changed since the last snapshot handed to the writer
    /// Keys whose changes make no save due on their own, and whether one changed since then.
    std::unordered_set<std::string, KeyHash, std::equal_to<>> quietKeys;
    bool quietChanged = false;
    std::atomic<bool> tick{false};  ///< raised by the writer's autosave clock
    std::string path;
    StoreOptions options;
    StoreLog log;
    SaveHook hook;
    StoreLock lock;
    bool refusedNonFinite = false;        ///< a non-finite float was refused (logged once)
    bool gaveUp = false;                  ///< a flush timed out while the writer was writing
    std::unique_ptr<StoreWriter> writer;  // last: it refers to `tick`

    // The autosave clock ticked: hand over a snapshot if anything changed since the last one.
    void onTick() {
        tick.store(false, std::memory_order_relaxed);
        if (dirty) handOver();
    }

    void handOver() {
        if (!writer) return;
        writer->submit(StoreEntries(values.begin(), values.end()));
        dirty = false;
        quietChanged = false;
    }

    void changed(std::string_view key) {
        if (!quietKeys.empty() && quietKeys.contains(key))
            quietChanged = true;
        else
            dirty = true;
    }

    void pollTick() {
        if (tick.load(std::memory_order_relaxed)) [[unlikely]]
            onTick();
    }

    void set(std::string_view key, StoreValue v) {
        v.used = true;
        auto it = values.find(key);
        if (it == values.end()) {
            values.emplace(std::string(key), v);
            changed(key);
        } else if (!it->second.sameAs(v)) {
            it->second = v;
            changed(key);
        } else {
            it->second.used = true;
        }
        pollTick();
    }

    const StoreValue* find(std::string_view key) {
        pollTick();
        auto it = values.find(key);
        if (it == values.end()) return nullptr;
        it->second.used = true;  // the game knows this key: it goes before unknown ones
        return &it->second;
    }
};

ProgressStore::ProgressStore(StoreLog log) : impl_(std::make_unique<Impl>()) {
    impl_->log = std::move(log);
}

ProgressStore::~ProgressStore() {
    if (impl_->gaveUp && impl_->writer->writing()) {
        // The writer thread is stuck in the disk and uses this store's state: both are let go.
        impl_->writer->abandon();
        (void)impl_->writer.release();
        (void)impl_.release();
        return;
    }
    if (impl_->writer) flush();
}

void ProgressStore::open(const std::string& path) {
    open(path, StoreOptions{});
}

void ProgressStore::open(const std::string& path, const StoreOptions& options) {
    Impl& s = *impl_;
    if (s.writer) {
        flush();
        if (s.gaveUp && s.writer->writing()) {
            s.writer->abandon();
            (void)s.writer.release();
            s.gaveUp = false;
        }
        s.writer.reset();
    }
    s.lock.release();
    s.path = path;
    s.options = options;
    StoreFileSystem& fs = options.fileSystem ? *options.fileSystem : StoreFileSystem::posix();

    std::string lockError;
    const StoreLock::Status lock = s.lock.acquire(path, lockError);
    StoreFile::LoadResult loaded;
    if (lock == StoreLock::Status::Busy) {
        // Another copy of the game owns these files: read what it saved, touch nothing.
        StoreFile::ReadResult r = StoreFile::read(path, options.maxFileBytes, fs);
        if (r.status != StoreFile::ReadStatus::Ok)
            r = StoreFile::read(StoreFile::backupPath(path), options.maxFileBytes, fs);
        if (r.status == StoreFile::ReadStatus::Ok) loaded.document = std::move(r.document);
        loaded.canSave = false;
        const std::string dir = std::filesystem::path(path).parent_path().string();
        loaded.warning = "another copy of the game is using " + (dir.empty() ? path : dir) +
                         "; this one plays without saving";
    } else if (lock == StoreLock::Status::Unavailable) {
        // Not even an empty file can be made beside it (a read-only or missing folder): read
        // what is there, change nothing, and say once that this run does not save.
        StoreFile::ReadResult r = StoreFile::read(path, options.maxFileBytes, fs);
        if (r.status != StoreFile::ReadStatus::Ok)
            r = StoreFile::read(StoreFile::backupPath(path), options.maxFileBytes, fs);
        if (r.status == StoreFile::ReadStatus::Ok) loaded.document = std::move(r.document);
        loaded.canSave = false;
        loaded.warning = "cannot save progress: " + lockError + "; this run does not save";
    } else {
        // Saves stopped halfway by a crash or a kill leave temporary files behind.
        StoreFile::removeLeftovers(path);
        loaded = StoreFile::load(path, options.maxFileBytes, fs);
    }
    if (!loaded.warning.empty() && s.log) s.log(StoreNote::Warning, loaded.warning);

    // The file's values win; values set before the file was opened survive where it has none.
    for (auto& [key, value] : loaded.document.values) {
        auto it = s.values.find(key);
        if (it == s.values.end()) {
            s.values.emplace(std::move(key), value);
        } else {
            it->second = value;
        }
    }
    const bool memoryOnly = s.values.size() > loaded.document.values.size();
    // A store restored from its backup rewrites the main file at the next save.
    s.dirty = memoryOnly || loaded.fromBackup;
    loaded.document.values.clear();

    s.tick.store(false, std::memory_order_relaxed);
    if (!loaded.canSave) {
        s.lock.release();
        return;
    }
    s.writer = std::make_unique<StoreWriter>(path, std::move(loaded.document),
                                             options.autosaveSeconds, s.tick, options.clock, s.log,
                                             options.fileSystem, options.maxFileBytes);
    s.writer->setHook(s.hook);
}

bool ProgressStore::saving() const {
    return impl_->writer != nullptr;
}

const std::string& ProgressStore::path() const {
    return impl_->path;
}

int32_t ProgressStore::getInt(std::string_view key, int32_t defaultValue) const {
    const StoreValue* v = impl_->find(key);
    return v && v->type == StoreType::Int ? v->i : defaultValue;
}

void ProgressStore::setInt(std::string_view key, int32_t value) {
    impl_->set(key, StoreValue::ofInt(value));
}

float ProgressStore::getFloat(std::string_view key, float defaultValue) const {
    const StoreValue* v = impl_->find(key);
    return v && v->type == StoreType::Float ? v->f : defaultValue;
}

void ProgressStore::setFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) [[unlikely]] {
        if (!impl_->refusedNonFinite && impl_->log)
            impl_->log(StoreNote::Warning, "refused a non-finite value for \"" + std::string(key) +
                                               "\"; the key keeps its value (said once)");
        impl_->refusedNonFinite = true;
        return;
    }
    impl_->set(key, StoreValue::ofFloat(value));
}

void ProgressStore::excludeFromAutosave(std::string_view key) {
    impl_->quietKeys.emplace(key);
}

void ProgressStore::requestSave() {
    if (impl_->dirty || impl_->quietChanged) impl_->handOver();
}

bool ProgressStore::flush() {
    Impl& s = *impl_;
    if (!s.writer) return true;
    if (s.gaveUp && s.writer->writing()) return false;  // still stuck in that save
    if (s.dirty || s.quietChanged) s.handOver();
    bool saved = s.writer->flush(s.options.flushTimeoutSeconds);
    s.gaveUp = !saved && s.writer->writing();
    // A save that landed just after the wait ended still counts: no word of a failure then.
    if (!saved && !s.gaveUp) saved = s.writer->upToDate();
    return saved;
}

bool ProgressStore::gaveUpWaiting() const {
    return impl_->gaveUp;
}

void ProgressStore::clearForTests() {
    impl_->values.clear();
    impl_->dirty = false;
    impl_->quietChanged = false;
}

void ProgressStore::setSaveHookForTests(SaveHook hook) {
    impl_->hook = hook;
    if (impl_->writer) impl_->writer->setHook(std::move(hook));
}

StoreSaveStats ProgressStore::saveStats() const {
    return impl_->writer ? impl_->writer->stats() : StoreSaveStats{};
}

}  // namespace engine
