// The engine's use of its store: a scene load saves what changed without waiting for the disk,
// and shutdown (quit) waits until the file is up to date.

#include <gtest/gtest.h>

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

}  // namespace
