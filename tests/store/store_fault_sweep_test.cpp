// Every file-system call a save makes fails in turn, with each of the errors a full, broken or
// read-only disk gives, once and from then on. Whatever fails: the progress file and its backup
// are exactly what they were (or, when only the last folder sync failed, the new file is whole
// and the backup is the previous file), one warning is logged, the game keeps its values, and
// the next save that goes through writes all of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/store/progress_store.h"
#include "engine/store/store_file.h"
#include "engine/store/store_fs.h"
#include "store_test_support.h"

namespace {

using engine::LogLevel;
using engine::ProgressStore;
using engine::StoreFile;
using store_test::intOnDisk;
using store_test::LogRecorder;
using store_test::readText;
using store_test::TempDir;

// The real file system, but the call numbered `failAt` (counting from when it is armed) and,
// when persistent, every call after it fail with `error`. Records which calls were made.
class FaultyFileSystem final : public engine::StoreFileSystem {
public:
    void arm(int failAt, int error, bool persistent) {
        std::lock_guard lock(mutex_);
        calls_.clear();
        armed_ = true;
        failAt_ = failAt;
        error_ = error;
        persistent_ = persistent;
    }
    void disarm() {
        std::lock_guard lock(mutex_);
        armed_ = false;
    }
    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    int open(const char* path, int flags, mode_t mode) override {
        if (fails(flags & O_DIRECTORY ? "open folder" : "open")) return -1;
        const int fd = StoreFileSystem::open(path, flags, mode);
        if (fd >= 0 && (flags & O_DIRECTORY)) {
            std::lock_guard lock(mutex_);
            folders_.insert(fd);
        }
        return fd;
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        return fails("write") ? -1 : StoreFileSystem::write(fd, data, size);
    }
    int fsync(int fd) override {
        return fails(isFolder(fd) ? "fsync folder" : "fsync") ? -1 : StoreFileSystem::fsync(fd);
    }
    int close(int fd) override {
        const bool folder = isFolder(fd);
        if (folder) {
            std::lock_guard lock(mutex_);
            folders_.erase(fd);
        }
        // A failing close still releases the descriptor, as the system's does.
        const bool fail = fails(folder ? "close folder" : "close");
        StoreFileSystem::close(fd);
        return fail ? -1 : 0;
    }
    int rename(const char* from, const char* to) override {
        return fails("rename") ? -1 : StoreFileSystem::rename(from, to);
    }
    int link(const char* from, const char* to) override {
        return fails("link") ? -1 : StoreFileSystem::link(from, to);
    }
    int renameNoReplace(const char* from, const char* to) override {
        return fails("rename") ? -1 : StoreFileSystem::renameNoReplace(from, to);
    }
    int unlink(const char* path) override {
        return fails("unlink") ? -1 : StoreFileSystem::unlink(path);
    }

private:
    bool isFolder(int fd) const {
        std::lock_guard lock(mutex_);
        return folders_.count(fd) > 0;
    }
    bool fails(const char* call) {
        std::lock_guard lock(mutex_);
        if (!armed_) return false;
        const int index = int(calls_.size());
        calls_.push_back(call);
        if (index == failAt_ || (persistent_ && index > failAt_)) {
            errno = error_;
            return true;
        }
        return false;
    }

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::set<int> folders_;
    bool armed_ = false;
    int failAt_ = -1;
    int error_ = 0;
    bool persistent_ = false;
};

struct Files {
    std::string main, backup;
};

Files filesOf(const std::string& path) {
    return {readText(path), readText(StoreFile::backupPath(path))};
}

// A store with a file and a backup of its own, and values in memory not saved yet.
struct StoreWithFiles {
    TempDir dir;
    std::string path = dir.file("progress.json");
    FaultyFileSystem fs;
    ProgressStore store{engine::storeLogToDeveloperLog()};
    Files before;

    StoreWithFiles() {
        engine::StoreOptions options;
        options.fileSystem = &fs;
        store.open(path, options);
        store.setInt("UserCash", 100);
        EXPECT_TRUE(store.flush());
        store.setInt("UserCash", 200);
        EXPECT_TRUE(store.flush());
        before = filesOf(path);
        store.setInt("UserCash", 300);
        store.setInt("level2stars", 2);
        store.setFloat("BusSpeed", 1.5f);
    }
    bool holdsEverything(const std::string& file) const {
        return intOnDisk(file, "UserCash") == 300 && intOnDisk(file, "level2stars") == 2;
    }
};

// The calls one save makes, in order, from a save that goes through.
std::vector<std::string> callsOfASave() {
    StoreWithFiles s;
    s.fs.arm(-1, 0, false);
    EXPECT_TRUE(s.store.flush());
    return s.fs.calls();
}

TEST(FaultSweep, EveryCallFailingLeavesTheOldFilesAndTheNextSaveWritesEverything) {
    const std::vector<std::string> calls = callsOfASave();
    ASSERT_GE(calls.size(), 8u);
    // The rename that puts the new file in place follows the first sync of the folder.
    const auto folderSync = std::find(calls.begin(), calls.end(), "fsync folder");
    const size_t commit = size_t(std::find(folderSync, calls.end(), "rename") - calls.begin());
    ASSERT_LT(commit, calls.size());
    const int errors[] = {ENOSPC, EIO, EROFS};
    int cases = 0, failedSaves = 0, oldFilesChanged = 0, newFileInPlace = 0;
    for (size_t at = 0; at < calls.size(); ++at) {
        for (const int error : errors) {
            for (const bool persistent : {false, true}) {
                SCOPED_TRACE("call " + std::to_string(at) + " (" + calls[at] + ") fails with " +
                             std::strerror(error) + (persistent ? " from then on" : " once"));
                ++cases;
                StoreWithFiles s;
                LogRecorder log;
                s.fs.arm(int(at), error, persistent);
                const bool saved = s.store.flush();
                const Files after = filesOf(s.path);
                const auto warnings = log.lines(LogLevel::Warn);

                EXPECT_EQ(s.store.getInt("UserCash", 0), 300) << "the game keeps its values";
                s.store.setInt("sound", 2);  // and keeps playing
                if (saved) {
                    // A failing clean-up (a name already gone) costs the save nothing; a fault
                    // that happened once is retried by the flush at once.
                    EXPECT_LE(warnings.size(), 1u) << log.dump();
                    EXPECT_EQ(log.lines(LogLevel::Info).size(), warnings.size()) << log.dump();
                    EXPECT_TRUE(s.holdsEverything(s.path));
                } else {
                    ++failedSaves;
                    ASSERT_EQ(warnings.size(), 1u) << log.dump();
                    EXPECT_NE(warnings[0].message.find(std::strerror(error)), std::string::npos)
                        << warnings[0].message;
                    const bool untouched =
                        after.main == s.before.main && after.backup == s.before.backup;
                    // Past the rename the new file is whole; the backup is the previous
                    // file, or the older backup when it could not be renamed any more.
                    const bool committed =
                        s.holdsEverything(s.path) &&
                        (after.backup == s.before.main || after.backup == s.before.backup);
                    EXPECT_TRUE(untouched || committed)
                        << "the files changed but the new one is not whole";
                    if (!untouched) ++oldFilesChanged;
                    if (committed) ++newFileInPlace;
                    if (committed) {
                        EXPECT_GT(at, commit) << "the new file went in before the failing call";
                    }
                }

                s.fs.disarm();
                ASSERT_TRUE(s.store.flush()) << "the next save did not go through";
                EXPECT_TRUE(s.holdsEverything(s.path));
                EXPECT_EQ(intOnDisk(s.path, "sound"), 2);
            }
        }
    }
    // Only a call after the new file went in can fail with the new file in place; nothing
    // else may touch the old files.
    EXPECT_EQ(oldFilesChanged, newFileInPlace);
    EXPECT_GT(failedSaves, 0);
    std::string sequence;
    for (const std::string& c : calls) sequence += (sequence.empty() ? "" : ", ") + c;
    std::printf("a save's calls: %s\n", sequence.c_str());
    std::printf(
        "fault sweep: %d cases over %zu calls, %d failed saves, %d with the new file "
        "already in place, 0 old files damaged\n",
        cases, calls.size(), failedSaves, newFileInPlace);
}

// Someone plants a link at the very name a save is about to create (the worst race there is):
// the save does not write through it, takes another name, and the file the link points at is
// never touched.
class PlantingFileSystem final : public engine::StoreFileSystem {
public:
    std::string target;
    int planted = 0;
    int open(const char* path, int flags, mode_t mode) override {
        if ((flags & O_CREAT) && std::string(path).find(".tmp.") != std::string::npos &&
            planted++ == 0)
            store_test::fs::create_symlink(target, path);
        return StoreFileSystem::open(path, flags, mode);
    }
};

TEST(SaveNames, ALinkPlantedAtTheTemporaryNameIsNeverWrittenThrough) {
    TempDir dir;
    const std::string path = dir.file("progress.json");
    PlantingFileSystem fs;
    fs.target = dir.file("victim.txt");
    store_test::writeText(fs.target, "precious");
    engine::StoreOptions options;
    options.fileSystem = &fs;
    LogRecorder log;
    ProgressStore s(engine::storeLogToDeveloperLog());
    s.open(path, options);
    s.setInt("UserCash", 5);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(fs.planted, 2) << "one planted name, then a fresh one";
    EXPECT_EQ(readText(fs.target), "precious");
    EXPECT_EQ(intOnDisk(path, "UserCash"), 5);
    EXPECT_FALSE(store_test::fs::is_symlink(path));
    EXPECT_TRUE(log.lines().empty()) << log.dump();
}

// A folder where the backup belongs is set aside like a damaged backup; saves go on.
TEST(SaveNames, AFolderInTheBackupsPlaceIsSetAsideAndSavesGoOn) {
    TempDir dir;
    const std::string path = dir.file("progress.json");
    ProgressStore s(engine::storeLogToDeveloperLog());
    s.open(path);
    s.setInt("UserCash", 1);
    ASSERT_TRUE(s.flush());
    store_test::fs::create_directory(StoreFile::backupPath(path));
    for (int cash = 2; cash <= 3; ++cash) {
        s.setInt("UserCash", cash);
        ASSERT_TRUE(s.flush()) << "save " << cash;
    }
    EXPECT_EQ(intOnDisk(path, "UserCash"), 3);
    EXPECT_EQ(intOnDisk(StoreFile::backupPath(path), "UserCash"), 2);
    EXPECT_TRUE(store_test::fs::is_directory(StoreFile::corruptPath(StoreFile::backupPath(path))));
}

}  // namespace
