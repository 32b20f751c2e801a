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
#include "engine/store/store_file.h"
#include "store_test_support.h"

namespace {

namespace fs = store_test::fs;
using engine::LogLevel;
using engine::ProgressStore;
using engine::SaveStage;
using engine::StoreFile;
using store_test::intOnDisk;
using store_test::LogRecorder;
using store_test::TempDir;
using store_test::waitUntil;

class InterruptedSave : public ::testing::TestWithParam<SaveStage> {};

TEST_P(InterruptedSave, LeavesThePreviousFileAndSucceedsOnRetry) {
    TempDir dir;
    const std::string path = dir.file("progress.json");
    const std::string bak = StoreFile::backupPath(path);
    LogRecorder log;
    ProgressStore s;
    s.open(path);
    s.setInt("UserCash", 100);
    ASSERT_TRUE(s.flush());
    s.setInt("UserCash", 200);
    ASSERT_TRUE(s.flush());
    ASSERT_EQ(intOnDisk(bak, "UserCash"), 100);

    std::atomic<bool> broken{true};
    const SaveStage stage = GetParam();
    s.setSaveHookForTests([&](SaveStage at) {
        if (broken && at == stage) throw std::runtime_error("disk full");
    });
    s.setInt("UserCash", 300);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(s.getInt("UserCash", 0), 300) << "the value must stay in memory";
    EXPECT_EQ(intOnDisk(path, "UserCash"), 200) << "the previous file must be intact";
    EXPECT_TRUE(intOnDisk(bak, "UserCash").has_value()) << "the backup must stay readable";
    EXPECT_FALSE(fs::exists(StoreFile::tempPath(path)));

    // A second failing attempt adds no log line.
    EXPECT_FALSE(s.flush());
    const auto warnings = log.lines(LogLevel::Warn);
    ASSERT_EQ(warnings.size(), 1u) << log.dump();
    EXPECT_EQ(warnings[0].tag, "store");
    EXPECT_NE(warnings[0].message.find("disk full"), std::string::npos) << warnings[0].message;
    EXPECT_EQ(s.saveStats().failures, 2u);

    broken = false;
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(intOnDisk(path, "UserCash"), 300);
    EXPECT_EQ(intOnDisk(bak, "UserCash"), 200);
    const auto infos = log.lines(LogLevel::Info);
    ASSERT_EQ(infos.size(), 1u) << log.dump();
    EXPECT_NE(infos[0].message.find("again"), std::string::npos) << infos[0].message;
    EXPECT_EQ(log.lines().size(), 2u) << log.dump();
}

INSTANTIATE_TEST_SUITE_P(Store, InterruptedSave,
                         ::testing::Values(SaveStage::TempWritten, SaveStage::BackupKept),
                         [](const auto& info) {
                             return info.param == SaveStage::TempWritten ? "AfterTempWritten"
                                                                         : "AfterBackupKept";
                         });

// Root writes into read-only directories anyway. This takes that power away from the calling
// thread, and from the threads it starts while it lives, so that a read-only directory refuses
// the store's writer as it would refuse a player's game.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride() {
        if (syscall(SYS_capget, header(), saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = syscall(SYS_capset, header(), reduced) == 0;
    }
    ~WithoutPermissionOverride() {
        if (active_) syscall(SYS_capset, header(), saved_);
    }

private:
    __user_cap_header_struct* header() {
        header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
        return &header_;
    }
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

bool canCreateFileIn(const fs::path& dir) {
    const std::string probe = (dir / "probe").string();
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

TEST(StoreWriteFailure, ReadOnlyDirectoryKeepsValuesLogsOnceAndRecovers) {
    TempDir dir;
    const std::string path = dir.file("progress.json");
    WithoutPermissionOverride asPlayer;  // before open(): the writer thread inherits it
    engine::StoreOptions options;
    options.autosaveSeconds = 0.02;
    LogRecorder log;
    ProgressStore s;
    s.open(path, options);
    s.setInt("UserCash", 100);
    ASSERT_TRUE(s.flush());

    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec,
                    fs::perm_options::replace);
    if (canCreateFileIn(dir.path())) GTEST_SKIP() << "cannot make a directory read-only here";

    s.setInt("UserCash", 250);
    s.setInt("level1stars", 2);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(s.getInt("UserCash", 0), 250);
    EXPECT_EQ(s.getInt("level1stars", 0), 2);
    // The writer keeps retrying on its clock; the game keeps reading a key every frame.
    ASSERT_TRUE(waitUntil([&] {
        (void)s.getInt("sound", 1);
        return s.saveStats().failures >= 4;
    })) << "the failed save was not retried";
    const auto warnings = log.lines(LogLevel::Warn);
    ASSERT_EQ(warnings.size(), 1u) << log.dump();
    EXPECT_NE(warnings[0].message.find("Permission denied"), std::string::npos) << log.dump();
    EXPECT_EQ(log.lines().size(), 1u) << log.dump();
    EXPECT_EQ(intOnDisk(path, "UserCash"), 100);

    fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::replace);
    ASSERT_TRUE(waitUntil([&] {
        (void)s.getInt("sound", 1);
        return s.saveStats().writes >= 2;
    })) << "no save after the directory became writable again";
    EXPECT_EQ(intOnDisk(path, "UserCash"), 250);
    EXPECT_EQ(intOnDisk(path, "level1stars"), 2);
    const auto infos = log.lines(LogLevel::Info);
    ASSERT_EQ(infos.size(), 1u) << log.dump();
    EXPECT_NE(infos[0].message.find("again"), std::string::npos) << infos[0].message;
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(log.lines().size(), 2u) << log.dump();
}

}  // namespace
