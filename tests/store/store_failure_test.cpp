// Saves that fail: interrupted in the middle, or refused by a read-only directory. The previous
// file stays intact, the values stay in memory, the failure is logged once and a later save
// recovers on its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>

#include "engine/store/progress_store.h"
#include "engine/store/store_clock.h"
#include "engine/store/store_file.h"
#include "store_test_support.h"

namespace {

namespace fs = store_test::fs;
using engine::LogLevel;
using engine::ProgressStore;
using engine::SaveStage;
using engine::StoreFile;
using store_test::canCreateFileIn;
using store_test::intOnDisk;
using store_test::LogRecorder;
using store_test::TempDir;
using store_test::waitUntil;
using store_test::WithoutPermissionOverride;

// The parameter is the save stage at which the hook throws. The fixture holds no state, so each
// case builds its own folder, log and store.
class InterruptedSave : public ::testing::TestWithParam<SaveStage> {};

// Two good saves come first so that the main file (200) and the backup (100) both exist with
// different values. After the failed save of 300, the number in each file then tells which save it
// came from.
TEST_P(InterruptedSave, LeavesThePreviousFileAndSucceedsOnRetry) {
    TempDir dir;
    const std::string path = dir.file("progress.json");
    const std::string bak = StoreFile::backupPath(path);
    LogRecorder log;
    ProgressStore s(engine::storeLogToDeveloperLog());
    s.open(path);
    s.setInt("UserCash", 100);
    ASSERT_TRUE(s.flush());
    s.setInt("UserCash", 200);
    ASSERT_TRUE(s.flush());
    ASSERT_EQ(intOnDisk(bak, "UserCash"), 100);

    // Atomic because the hook can run on the store's writer thread while the test thread clears
    // the flag.
    std::atomic<bool> broken{true};
    const SaveStage stage = GetParam();
    s.setSaveHookForTests([&](SaveStage at) {
        if (broken && at == stage) throw std::runtime_error("disk full");
    });
    s.setInt("UserCash", 300);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(s.getInt("UserCash", 0), 300) << "the value must stay in memory";
    EXPECT_EQ(intOnDisk(path, "UserCash"), 200) << "the previous file must be intact";
    EXPECT_EQ(intOnDisk(bak, "UserCash"), 100) << "the backup must be as it was";
    // Searches for ".tmp" anywhere in the name, so a leftover temporary file is caught whatever
    // suffix it carries.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos)
            << "left behind: " << e.path();

    // A second failing attempt adds no log line.
    EXPECT_FALSE(s.flush());
    const auto warnings = log.lines(LogLevel::Warn);
    ASSERT_EQ(warnings.size(), 1u) << log.dump();
    EXPECT_EQ(warnings[0].tag, "store");
    EXPECT_NE(warnings[0].message.find("disk full"), std::string::npos) << warnings[0].message;
    // Failures count attempts, not log lines: two flushes failed, but only the first one warned.
    EXPECT_EQ(s.saveStats().failures, 2u);

    // Nothing is set again before this flush, so the 300 it writes can only come from memory. The
    // files move on by one save: 300 becomes the main file and 200 the backup.
    broken = false;
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(intOnDisk(path, "UserCash"), 300);
    EXPECT_EQ(intOnDisk(bak, "UserCash"), 200);
    const auto infos = log.lines(LogLevel::Info);
    ASSERT_EQ(infos.size(), 1u) << log.dump();
    EXPECT_NE(infos[0].message.find("again"), std::string::npos) << infos[0].message;
    EXPECT_EQ(log.lines().size(), 2u) << log.dump();
}

// The name generator labels every stage other than TempWritten "AfterBackupKept". A third stage
// needs its own branch, since gtest requires unique test names.
INSTANTIATE_TEST_SUITE_P(Store, InterruptedSave,
                         ::testing::Values(SaveStage::TempWritten, SaveStage::BackupKept),
                         [](const auto& info) {
                             return info.param == SaveStage::TempWritten ? "AfterTempWritten"
                                                                         : "AfterBackupKept";
                         });

TEST(StoreWriteFailure, ReadOnlyDirectoryKeepsValuesLogsOnceAndRecovers) {
    TempDir dir;
    const std::string path = dir.file("progress.json");
    WithoutPermissionOverride asPlayer;  // before open(): the writer thread inherits it
    // Declared before the store, which is given a pointer to it, so the clock is destroyed after
    // the store.
    engine::ManualClock clock;
    engine::StoreOptions options;
    options.clock = &clock;
    LogRecorder log;
    ProgressStore s(engine::storeLogToDeveloperLog());
    s.open(path, options);
    s.setInt("UserCash", 100);
    ASSERT_TRUE(s.flush());

    // Without the write bit no name can be created or renamed in the folder, while read and search
    // still let the test open the file inside it.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec,
                    fs::perm_options::replace);
    if (canCreateFileIn(dir.path())) GTEST_SKIP() << "cannot make a directory read-only here";

    s.setInt("UserCash", 250);
    s.setInt("level1stars", 2);
    // This is failure number one, which is why the loop below starts waiting at 2.
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(s.getInt("UserCash", 0), 250);
    EXPECT_EQ(s.getInt("level1stars", 0), 2);
    // The writer retries at every autosave tick; the game keeps reading a key every frame.
    for (uint64_t failures = 2; failures <= 4; ++failures) {
        clock.advance(options.autosaveSeconds);
        (void)s.getInt("sound", 1);
        // The retry runs on the writer thread, so its result has to be waited for. Waiting before
        // the next advance also keeps the ticks apart, so that each brings its own failure.
        ASSERT_TRUE(waitUntil([&] { return s.saveStats().failures >= failures; }))
            << "the failed save was not retried at the tick";
    }
    const auto warnings = log.lines(LogLevel::Warn);
    ASSERT_EQ(warnings.size(), 1u) << log.dump();
    EXPECT_NE(warnings[0].message.find("Permission denied"), std::string::npos) << log.dump();
    EXPECT_EQ(log.lines().size(), 1u) << log.dump();
    EXPECT_EQ(intOnDisk(path, "UserCash"), 100);

    fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::replace);
    clock.advance(options.autosaveSeconds);
    (void)s.getInt("sound", 1);
    // The flush of 100 was the first write, so the second is the recovery, made by the tick alone
    // without a flush.
    ASSERT_TRUE(waitUntil([&] { return s.saveStats().writes >= 2; }))
        << "no save after the directory became writable again";
    EXPECT_EQ(intOnDisk(path, "UserCash"), 250);
    EXPECT_EQ(intOnDisk(path, "level1stars"), 2);
    const auto infos = log.lines(LogLevel::Info);
    ASSERT_EQ(infos.size(), 1u) << log.dump();
    EXPECT_NE(infos[0].message.find("again"), std::string::npos) << infos[0].message;
    // Everything is already on disk here, so this flush succeeds and adds no line to the one
    // warning and one info.
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(log.lines().size(), 2u) << log.dump();
}

}  // namespace
