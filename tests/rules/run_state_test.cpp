// The run state belongs to its engine: what one engine's run writes, another never sees.

#include "rules/run_state.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"

namespace {

// Writes through the engine, as the game's components and menus do.
void playSome(engine::Engine& eng) {
    // Held by reference so the writes land in the engine's own state; with a copy, the test that
    // starts a second engine later would pass without proving anything.
    game::RunState& rs = game::runState(eng);
    rs.timeMode = true;
    rs.BGG = true;
    rs.enviormentNo = 3;
    rs.quickLevel = 7;
    rs.isGameStarted = true;
    rs.currentTime = 42.5f;
    rs.PassengerCount = 2;
    rs.chkPointP = {10, 2, -30};
    rs.hasCheckpoint = true;
    rs.slowTimeMode = true;
}

// Compares against a default-constructed RunState, so a changed default needs no edit here. A new
// field does: write it in playSome and compare it here, or a leak through it goes unnoticed.
void expectFresh(const game::RunState& rs) {
    const game::RunState fresh;
    EXPECT_EQ(rs.timeMode, fresh.timeMode);
    EXPECT_EQ(rs.BGG, fresh.BGG);
    EXPECT_EQ(rs.enviormentNo, fresh.enviormentNo);
    EXPECT_EQ(rs.quickLevel, fresh.quickLevel);
    EXPECT_EQ(rs.isGameStarted, fresh.isGameStarted);
    EXPECT_EQ(rs.currentTime, fresh.currentTime);
    EXPECT_EQ(rs.PassengerCount, fresh.PassengerCount);
    EXPECT_EQ(rs.chkPointP, fresh.chkPointP);
    EXPECT_EQ(rs.hasCheckpoint, fresh.hasCheckpoint);
    EXPECT_EQ(rs.slowTimeMode, fresh.slowTimeMode);
    // Checked against null directly; playSome never sets this one.
    EXPECT_EQ(rs.musicSurvivor, nullptr);
}

TEST(RunStatePerEngine, TwoEnginesInOneProcessDoNotShareTheirRunState) {
    engine::Engine a;
    engine::Engine b;
    expectFresh(game::runState(b));  // made before a writes anything
    playSome(a);
    EXPECT_NE(&game::runState(a), &game::runState(b));
    EXPECT_EQ(&game::runState(a), &game::runState(a)) << "one run state per engine";
    {
        SCOPED_TRACE("the other engine");
        expectFresh(game::runState(b));
    }
    // 2 differs from the 3 that playSome left in a, so shared storage would show up as 2 below.
    game::runState(b).enviormentNo = 2;
    EXPECT_EQ(game::runState(a).enviormentNo, 3) << "nor does b's write reach a";
}

TEST(RunStatePerEngine, ANewEngineStartsFromTheDefaultsWhateverTheLastOneLeft) {
    auto first = std::make_unique<engine::Engine>();
    playSome(*first);
    // Destroys the first engine before the next is built, so only state kept outside an engine
    // could carry over.
    first.reset();
    engine::Engine next;
    expectFresh(game::runState(next));
}

}  // namespace
