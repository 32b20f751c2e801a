// The engine's use of its store: a scene load saves what changed without waiting for the disk,
// and shutdown (quit) waits until the file is up to date.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

#include "engine/core/quit_signals.h"
#include "store_test_support.h"
#include "tests/support/headless_engine.h"

namespace {

using store_test::intOnDisk;
using store_test::TempDir;
using store_test::waitUntil;

class StoreInEngine : public testing_support::HeadlessEngine {};

TEST_F(StoreInEngine, SceneLoadSavesAndShutdownFlushes) {
    TempDir dir;
    const std::string path = dir.file("progress.json");
    store().open(path);  // the default autosave period is far longer than this test
    eng().scenes().registerScene("MainMenu", [](engine::Scene&) {});
    eng().scenes().registerScene("Gameplay", [](engine::Scene&) {});
    eng().loadFirstScene("MainMenu");

    store().setInt("CurrentLevel", 4);
    ASSERT_TRUE(eng().scenes().LoadScene("Gameplay"));
    step();
    ASSERT_TRUE(waitUntil([&] { return intOnDisk(path, "CurrentLevel") == 4; }))
        << "the scene load did not save";

    store().setInt("CurrentLevel", 5);
    eng().shutdown();
    EXPECT_EQ(intOnDisk(path, "CurrentLevel"), 5) << "shutdown returned before the save";
}

// A save that fails at quit is not passed over in silence: shutdown says so (the program then
// prints one line and exits 1).
TEST_F(StoreInEngine, ShutdownReportsALastSaveThatFailed) {
    TempDir dir;
    store().open(dir.file("progress.json"));
    store().setSaveHookForTests([](engine::SaveStage) { throw std::runtime_error("disk gone"); });
    store().setInt("UserCash", 5);
    EXPECT_FALSE(eng().shutdown());
}

// A quit signal ends the frame loop the ordinary way: the values set since the last save
// reach the file at shutdown.
TEST_F(StoreInEngine, QuitSignalEndsTheLoopAndShutdownSaves) {
    struct Forget {
        ~Forget() { engine::resetQuitSignalForTests(); }
    } forget;
    TempDir dir;
    const std::string path = dir.file("progress.json");
    store().open(path);
    eng().scenes().registerScene("Gameplay", [](engine::Scene&) {});
    eng().loadFirstScene("Gameplay");
    step();
    store().setInt("UserCash", 700);
    engine::installQuitSignals();
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        engine::resetQuitSignalForTests();
        EXPECT_FALSE(eng().quitRequested());
        engine::installQuitSignals();
        std::raise(sig);
        // A sanitizer may hold a handler back until the thread next blocks: give it that chance.
        for (int i = 0; i < 200 && !eng().quitRequested(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(eng().quitRequested());
        EXPECT_EQ(engine::quitSignal(), sig);
    }
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    EXPECT_NE(intOnDisk(path, "UserCash"), 700) << "saved before the quit, the test shows nothing";
    EXPECT_TRUE(eng().shutdown());
    EXPECT_EQ(intOnDisk(path, "UserCash"), 700);
}

}  // namespace
