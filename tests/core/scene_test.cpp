/*
 * Checks what a scene load replaces and what it leaves alone. The fixture registers two small
 * scenes whose builders count their runs, and loads "A" before each test. A load request takes
 * effect at the end of the frame, so each test steps before it looks at the result. Recorders
 * write into the fixture's journal, which can still be read once their scene is gone.
 */
#include "engine/core/event_log.h"
#include "rules/run_state.h"
#include "tests/core/recorder.h"
#include "tests/support/headless_engine.h"

using testing_support::Recorder;

namespace {

class Scenes : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        eng().scenes().registerScene("A", [this](engine::Scene& s) {
            ++builtA;
            s.CreateGameObject("inA").AddComponent<Recorder>(journal, "a");
        });
        eng().scenes().registerScene("B", [this](engine::Scene& s) {
            ++builtB;
            s.CreateGameObject("inB");
        });
        // Both names are registered by now, and this load brings builtA to 1.
        eng().loadFirstScene("A");
    }
    std::vector<std::string> journal;
    int builtA = 0, builtB = 0;
};

TEST_F(Scenes, LoadHappensAtTheEndOfTheFrame) {
    // The loader is gone with its scene: it reports through a flag that outlives it.
    struct Loader : engine::Component {
        bool* sawOldScene = nullptr;
        void Update() override {
            engine().scenes().LoadScene("B");
            *sawOldScene = scene().Find("inA") != nullptr;
        }
    };
    bool sawOldScene = false;
    scene().CreateGameObject("loader").AddComponent<Loader>().sawOldScene = &sawOldScene;
    step();
    EXPECT_TRUE(sawOldScene) << "the old scene lasts the rest of the frame";
    EXPECT_EQ(eng().scenes().activeSceneName(), "B");
    EXPECT_EQ(scene().Find("inA"), nullptr);
    EXPECT_NE(scene().Find("inB"), nullptr);
    EXPECT_EQ(scene().Find("loader"), nullptr);
    const auto& ev = eng().events().recorded();
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.back()["event"], "scene_loaded");
    EXPECT_EQ(ev.back()["scene"], "B");
}

TEST_F(Scenes, ReloadBuildsTheSceneAgainFromScratch) {
    step();
    // The new name marks this instance: a rebuilt scene has "inA" again and no "renamed".
    scene().Find("inA")->setName("renamed");
    eng().scenes().ReloadScene();
    step();
    EXPECT_EQ(builtA, 2);
    EXPECT_NE(scene().Find("inA"), nullptr);
    EXPECT_EQ(scene().Find("renamed"), nullptr);
    // Exactly one: the first instance is destroyed, while the rebuilt one is still alive.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.OnDestroy"), 1);
}

TEST_F(Scenes, KeptObjectsSurviveLoadsAndRunStateToo) {
    auto& music = scene().CreateGameObject("Music");
    music.setTag("Music");
    auto& child = scene().CreateGameObject("speaker", &music.transform());
    child.AddComponent<Recorder>(journal, "music");
    scene().DontDestroyOnLoad(child);  // keeps its whole root
    game::runState(eng()).BGG = true;
    game::runState(eng()).enviormentNo = 4;
    step();
    eng().scenes().LoadScene("B");
    step();
    eng().scenes().LoadScene("A");
    step(2);
    EXPECT_EQ(scene().FindWithTag("Music"), &music);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "music.OnDestroy"), 0);
    // The load of "B" comes at the end of the second frame, so at most two updates precede it; a
    // third proves the object still runs after a load.
    EXPECT_GT(std::count(journal.begin(), journal.end(), "music.Update"), 2);
    EXPECT_TRUE(game::runState(eng()).BGG);
    EXPECT_EQ(game::runState(eng()).enviormentNo, 4);
}

TEST_F(Scenes, UnknownSceneIsRefusedAndTheCurrentOneStays) {
    // Lets the refused load return false to be checked here instead of being treated as fatal.
    engine::setProgrammerErrorsFatal(false);
    EXPECT_FALSE(eng().scenes().LoadScene("Nowhere"));
    // A wrongly queued load would take effect in this frame.
    step();
    EXPECT_EQ(eng().scenes().activeSceneName(), "A");
}

TEST_F(Scenes, ScheduledCallsOfTheOldSceneAreDroppedOnLoad) {
    auto* r = scene().Find("inA")->GetComponent<Recorder>();
    r->Invoke("Ping", 0.5f);
    eng().scenes().LoadScene("B");
    // Runs past the 0.5 s at which the call was due, so a surviving call would have reached the
    // journal.
    advance(1.0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.Ping"), 0);
    EXPECT_EQ(eng().scheduler().pending(), 0u);
}

}  // namespace
