// The progress file between two real processes: values one run writes are the next run's, and a
// process killed in the middle of a save leaves the previous file to the next run.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/store/progress_store.h"
#include "engine/store/store_file.h"
#include "store_test_support.h"

namespace {

namespace fs = store_test::fs;
using engine::ProgressStore;
using engine::StoreFile;
using store_test::LogRecorder;
using store_test::TempDir;

struct ToolRun {
    int status = -1;  // exit status, -1 when killed by a signal
    std::string out;
};

std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the store tool (another process using the store on the same file).
ToolRun runTool(const std::vector<std::string>& args) {
    std::string cmd = shellQuoted(STORE_TOOL_PATH);
    for (const std::string& a : args) cmd += " " + shellQuoted(a);
    ToolRun run;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return run;
    char buf[256];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
    const int st = ::pclose(pipe);
    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return run;
}

class AcrossProcesses : public ::testing::TestWithParam<bool> {};

// The other process ends either with an explicit flush (the game's quit) or by only letting its
// store go out of scope.
TEST_P(AcrossProcesses, ValuesWrittenByOneRunAreReadByTheNext) {
    const bool explicitFlush = GetParam();
    TempDir dir;
    const std::string path = dir.file("progress.json");
    std::vector<std::string> writes = {path,       "set-int", "UserCash", "1234",       "set-float",
                                       "BusSpeed", "-3.25",   "set-int",  "Bus2Status", "1"};
    if (explicitFlush) writes.push_back("flush");
    ASSERT_EQ(runTool(writes).status, 0);

    LogRecorder log;
    {
        ProgressStore s(engine::storeLogToDeveloperLog());
        s.open(path);
        EXPECT_EQ(s.getInt("UserCash", 0), 1234);
        EXPECT_EQ(s.getFloat("BusSpeed", 0.0f), -3.25f);
        EXPECT_EQ(s.getInt("Bus2Status", 0), 1);
        s.setInt("UserCash", 1300);
        s.setFloat("BusSpeed", 0.1f);
        ASSERT_TRUE(s.flush());
    }
    EXPECT_TRUE(log.lines().empty()) << log.dump();

    const ToolRun reader =
        runTool({path, "print-int", "UserCash", "0", "print-float", "BusSpeed", "9", "print-int",
                 "Bus2Status", "0", "print-int", "level2stars", "-1"});
    ASSERT_EQ(reader.status, 0);
    EXPECT_EQ(reader.out, "UserCash=1300\nBusSpeed=0.100000001\nBus2Status=1\nlevel2stars=-1\n");
}

INSTANTIATE_TEST_SUITE_P(Store, AcrossProcesses, ::testing::Bool(), [](const auto& info) {
    return info.param ? "QuitWithFlush" : "StoreDestroyedOnly";
});

// Temporary files and links of saves that never finished.
std::vector<std::string> leftovers(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        if (name.find(".tmp.") != std::string::npos || name.find(".prev.") != std::string::npos)
            names.push_back(name);
    }
    return names;
}

class CrashMidSave : public ::testing::TestWithParam<std::string> {};

TEST_P(CrashMidSave, LeavesThePreviousFileForTheNextRun) {
    TempDir dir;
    const std::string path = dir.file("progress.json");
    {
        ProgressStore s(engine::storeLogToDeveloperLog());
        s.open(path);
        s.setInt("UserCash", 100);
        ASSERT_TRUE(s.flush());
    }
    const ToolRun crashed = runTool({path, "set-int", "UserCash", "200", "set-int", "level5stars",
                                     "3", "crash-at", GetParam()});
    ASSERT_EQ(crashed.status, 42) << "the tool did not stop in the middle of its save";
    EXPECT_FALSE(leftovers(dir).empty()) << "the new file was not written yet";

    LogRecorder log;
    ProgressStore s(engine::storeLogToDeveloperLog());
    s.open(path);
    EXPECT_EQ(s.getInt("UserCash", 0), 100);
    EXPECT_EQ(s.getInt("level5stars", 0), 0);
    EXPECT_TRUE(log.lines().empty()) << "the previous file is a good file: " << log.dump();

    // The leftovers of the crashed save do not get in the way of the next one.
    s.setInt("UserCash", 150);
    ASSERT_TRUE(s.flush());
    ProgressStore next(engine::storeLogToDeveloperLog());
    next.open(path);
    EXPECT_EQ(next.getInt("UserCash", 0), 150);
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{}) << "the next run clears them away";
}

INSTANTIATE_TEST_SUITE_P(Store, CrashMidSave, ::testing::Values("temp", "backup"),
                         [](const auto& info) { return "At_" + info.param; });

// Two copies of the game on one data folder: the second is told so, plays on the values it
// read, and writes nothing, so the first one's saves are never overwritten; once the first has
// quit, the next copy saves again.
TEST(OneGamePerFolder, ASecondCopyPlaysWithoutSaving) {
    TempDir dir;
    const std::string path = dir.file("progress.json");
    ProgressStore first(engine::storeLogToDeveloperLog());
    first.open(path);
    first.setInt("UserCash", 100);
    ASSERT_TRUE(first.flush());
    const std::string before = store_test::readText(path);

    const ToolRun second = runTool({path, "print-saving", "print-int", "UserCash", "0", "set-int",
                                    "UserCash", "5", "flush", "print-int", "UserCash", "0"});
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(second.out, "saving=0\nUserCash=100\nUserCash=5\n");
    EXPECT_EQ(store_test::readText(path), before);
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});

    first.setInt("UserCash", 200);
    ASSERT_TRUE(first.flush()) << "the first copy keeps saving";
    first.open(dir.file("other.json"));  // lets go of the first file
    const ToolRun later = runTool({path, "print-saving", "set-int", "UserCash", "300", "flush"});
    ASSERT_EQ(later.status, 0);
    EXPECT_EQ(later.out, "saving=1\n");
    EXPECT_EQ(store_test::intOnDisk(path, "UserCash"), 300);
}

}  // namespace
