// A headless run plays the game a drawn run plays. Headless work is cut where only the picture
// needs it, so the built-in driver's run through a level's first stop must give the same events
// at the same game times and move the bus along the same path, bit for bit.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "rules/game_constants.h"
#include "scenes/game_content.h"
#include "tests/support/shipped_content.h"
#include "tests/support/trajectory_hash.h"

namespace {

struct Played {
    std::vector<std::string> events;                    ///< every event line
    uint64_t busPath = 0;                               ///< the bus's pose, frame after frame
    std::vector<testing_support::CoarsePose> busTrace;  ///< and once a second
    engine::Vec3 camera{0};                             ///< where the view camera ended
};

// Level 1, bus 1 under the built-in driver for `seconds` of game time, as the program plays
// it: headless, or as a drawn run does.
Played play(bool headless, double seconds) {
    game::GameContent content;
    engine::Engine eng;
    eng.setHeadless(headless);
    std::string error;
    EXPECT_TRUE(testing_support::launchLikeTheProgram(eng, content, 1, 1, error)) << error;
    Played p;
    eng.events().listener = [&](const engine::EventLog::Json& e) { p.events.push_back(e.dump()); };
    eng.loadFirstScene(game::scenes::kGameplay);
    testing_support::TrajectoryHash path;
    testing_support::CoarseTrace trace;
    while (eng.time().time < seconds) {
        eng.frame(1.0 / 60);
        if (engine::GameObject* bus = eng.scene().FindWithTag("Bus")) {
            path.add(bus->transform());
            trace.add(eng.time().time, bus->transform());
        }
    }
    p.busPath = path.value();
    p.busTrace = trace.poses();
    if (engine::GameObject* cam = eng.scene().Find("Main Camera"))
        p.camera = cam->transform().position();
    return p;
}

TEST(HeadlessRun, PlaysTheSameLevelAsADrawnRunThroughItsFirstStop) {
    const Played drawn = play(false, 30);
    const Played headless = play(true, 30);
    // The run got as far as boarding and leaving the first stop.
    const auto has = [&](const char* name) {
        for (const std::string& e : drawn.events)
            if (e.find(std::string("\"event\":\"") + name + "\"") != std::string::npos) return true;
        return false;
    };
    ASSERT_TRUE(has("passenger_boarded") && has("bus_released"));
    EXPECT_EQ(headless.events, drawn.events);
    EXPECT_EQ(headless.busPath, drawn.busPath);
    EXPECT_TRUE(testing_support::followsTrace(drawn.busTrace, headless.busTrace));
    // And the headless run really went without the view: its camera stayed where the level put
    // it while the drawn run's followed the bus.
    EXPECT_GT(glm::length(drawn.camera - headless.camera), 10.0f);
}

}  // namespace
