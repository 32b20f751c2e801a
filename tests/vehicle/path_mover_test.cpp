// Passengers walking their authored paths: timing at walking speed, facing the way they go,
// starting over when switched on again, standing still while the game is paused.

#include "vehicle/path_mover.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "tests/support/headless_engine.h"

using engine::GameObject;
using engine::PathMover;
using engine::Vec3;

namespace {

/// Counts the end-of-walk message sent to the walker's object.
struct ArrivalListener : engine::Component {
    int arrivals = 0;
    void Arrived() { ++arrivals; }
    // The mover reaches this handler through a plain string, so the name registered here must
    // match finishedMessage in SetUp.
    static void Describe(engine::TypeInfo& t) { t.op("Arrived", &ArrivalListener::Arrived); }
};

// Heading in degrees, 0 along +Z and 90 along +X: a forward of (1, 0, 0) gives atan2(1, 0) = 90.
// The result wraps at ±180, so plain comparisons only work for turns that stay clear of that seam.
float headingOf(const engine::Transform& t) {
    const Vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

class PathMoverTest : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("Stop", [](engine::Scene&) {});
        walker = &scene().CreateGameObject("Passenger");
        // No path in these tests passes through this spot, so still being here proves the mover
        // never touched the walker.
        walker->transform().setPosition({9, 9, 9});
        mover = &walker->AddComponent<PathMover>();
        // Tests fill in the path while the mover is off, then switch it on to start the walk.
        mover->setEnabled(false);  // authored off until the doors open
        // The callback and the message to the listener are two separate ways of reporting the end,
        // so each has its own counter.
        mover->onFinished = [this](PathMover&) { ++finishedCalls; };
        mover->finishedMessage = "Arrived";
        listener = &walker->AddComponent<ArrivalListener>();
    }

    /// Walks until the mover reports the end; returns the game time it took.
    double walkToTheEnd(double maxSeconds) {
        // The limit is counted in game time, which stands still at timeScale 0, so this must not
        // be called while paused.
        const double start = eng().time().time;
        while (!mover->finished()) {
            if (eng().time().time - start > maxSeconds) {
                // A non-fatal failure, because ASSERT macros cannot be used in a function that
                // returns a value. The caller still gets the time elapsed so far.
                ADD_FAILURE() << "walk did not finish within " << maxSeconds << " s";
                break;
            }
            step();
        }
        return eng().time().time - start;
    }

    Vec3 pos() const { return walker->transform().position(); }

    GameObject* walker = nullptr;
    PathMover* mover = nullptr;
    ArrivalListener* listener = nullptr;
    int finishedCalls = 0;
};

struct TimingCase {
    const char* name;
    std::vector<Vec3> points;
    int startIndex;
    float speed;     // m/s
    double seconds;  // path length from the start point over speed
};

// Makes GoogleTest print the case name instead of the raw bytes of the struct.
void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.name;
}

class PathMoverTiming : public PathMoverTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(PathMoverTiming, ReachesTheLastPointInPathLengthOverSpeed) {
    const TimingCase& c = GetParam();
    mover->points = c.points;
    mover->startIndex = c.startIndex;
    mover->speed = c.speed;
    step(10);
    EXPECT_EQ(pos(), Vec3(9, 9, 9)) << "authored off: nobody moves";
    EXPECT_FALSE(mover->finished());

    mover->setEnabled(true);
    const double took = walkToTheEnd(c.seconds + 2);
    // The end is only noticed on a frame boundary, so the time may be off by up to one frame.
    EXPECT_NEAR(took, c.seconds, kFrame + 1e-6);
    EXPECT_LT(glm::distance(pos(), c.points.back()), 1e-4f);
    // Extra frames after the arrival show that the walker does not overshoot and that the end is
    // reported once, not every frame.
    step(30);
    EXPECT_LT(glm::distance(pos(), c.points.back()), 1e-4f) << "stops at the last point";
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_EQ(listener->arrivals, 1);
}

// Corner is (4 + 3) m at 2 m/s = 3.5 s. UpASlope has a 3-4-5 leg, so (5 + 6) / 2.5 = 4.4 s;
// measured flat it would be 4.0. In ManyShortLegsInOneFrame a 1/60 s frame covers 0.025 m and
// passes two points; stopping at each point would take about two frames too many and break the
// tolerance. StartsOnTheLastPoint has no distance to cover, yet needs one frame to finish.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathMoverTiming,
    ::testing::Values(
        TimingCase{"Straight", {{0, 0, 0}, {0, 0, 7}}, 0, 1.4f, 5.0},
        TimingCase{"Corner", {{0, 0, 0}, {0, 0, 4}, {3, 0, 4}}, 0, 2.0f, 3.5},
        TimingCase{"FromTheSecondPoint", {{0, 0, 0}, {0, 0, 4}, {3, 0, 4}}, 1, 1.0f, 3.0},
        TimingCase{"UpASlope", {{0, 0, 0}, {0, 3, 4}, {0, 3, 10}}, 0, 2.5f, 4.4},
        TimingCase{"ManyShortLegsInOneFrame",
                   {{0, 0, 0}, {0, 0, 0.01f}, {0, 0, 0.02f}, {0, 0, 0.03f}, {0, 0, 3}},
                   0,
                   1.5f,
                   2.0},
        TimingCase{"StartsOnTheLastPoint", {{0, 0, 0}, {1, 0, 0}}, 1, 1.0f, 1.0 / 60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PathMoverTest, FacesTheWayItWalksAndTurnsAtItsRate) {
    mover->points = {{0, 0, 0}, {0, 0, 4}, {5, 0, 4}};
    mover->speed = 2;
    mover->turnRateDeg = 90;
    mover->setEnabled(true);
    step();
    EXPECT_NEAR(headingOf(walker->transform()), 0, 1e-3f) << "sets off facing the first leg";
    // Three metres into the four-metre first leg: the walker must not start turning before the
    // corner.
    advance(1.5);
    EXPECT_NEAR(headingOf(walker->transform()), 0, 1e-3f);

    // Round the corner: at most 90 degrees a second, until it faces +x.
    float last = headingOf(walker->transform());
    // The turn should end near 3 s, while the second leg lasts until 4.5 s, so the walk cannot
    // finish first.
    int frames = 0;
    while (std::fabs(headingOf(walker->transform()) - 90) > 1e-3f) {
        ASSERT_LT(++frames, 240) << "never turned to face the second leg";
        ASSERT_FALSE(mover->finished());
        step();
        const float now = headingOf(walker->transform());
        ASSERT_LE(now - last, 90 * kFrame + 1e-3) << "turned too fast";
        // Turning from 0 to 90 the short way only ever raises the heading.
        ASSERT_GE(now, last - 1e-3f) << "turned the long way";
        last = now;
    }
    // A right-angle turn takes a second at 90 degrees a second, from the corner at 2 s.
    EXPECT_NEAR(eng().time().time, 3.0 + kFrame, 3 * kFrame);
    const Vec3 up = walker->transform().up();
    EXPECT_NEAR(up.y, 1, 1e-5f) << "walkers stay upright";
}

TEST_F(PathMoverTest, StartsOverFromTheStartPointWhenSwitchedOnAgain) {
    mover->points = {{-5, 0, 0}, {0, 0, 0}, {0, 0, 10}, {0, 0, 20}};
    mover->startIndex = 1;
    mover->speed = 3;
    mover->setEnabled(true);
    // Two seconds at 3 m/s from point 1 give z = 6. Starting at point 0 would spend 5 m getting to
    // point 1 and reach only z = 1.
    advance(2);
    EXPECT_NEAR(pos().z, 6, 1e-3f) << "walks from the start index, not point 0";
    mover->setEnabled(false);
    const Vec3 stopped = pos();
    step(20);
    EXPECT_EQ(pos(), stopped);

    mover->setEnabled(true);
    step();
    // One frame's walk from the start point, not a continuation from z = 6.
    EXPECT_LT(glm::distance(pos(), Vec3(0, 0, 3 * kFrame)), 1e-4f);
    EXPECT_EQ(mover->targetIndex(), 2);
    walkToTheEnd(10);
    // Switching off halfway did not count as an arrival.
    EXPECT_EQ(finishedCalls, 1);

    // Once finished, switching it on again walks the path once more.
    mover->setEnabled(false);
    mover->setEnabled(true);
    step();
    EXPECT_FALSE(mover->finished());
    EXPECT_LT(pos().z, 1);
    walkToTheEnd(10);
    EXPECT_EQ(finishedCalls, 2);
    EXPECT_EQ(listener->arrivals, 2);
}

TEST_F(PathMoverTest, StandsStillWhileTheGameIsPaused) {
    mover->points = {{0, 0, 0}, {0, 0, 10}};
    mover->setEnabled(true);
    step(30);
    const Vec3 before = pos();
    eng().time().timeScale = 0;
    // Frames keep running with zero game time, so a mover that counted frames would drift here.
    step(120);
    EXPECT_EQ(pos(), before);
    EXPECT_FALSE(mover->finished());
    eng().time().timeScale = 1;
    step(30);
    EXPECT_NEAR(pos().z, before.z + 30 * kFrame * mover->speed, 1e-3f);
}

TEST_F(PathMoverTest, FollowsTheGroundWhereThereIsGround) {
    // The path lies at y = 10, far above the slope, which is at most 2 m high, so following the
    // wrong height shows at once.
    mover->points = {{0, 10, 0}, {6, 10, 0}};
    mover->speed = 2;
    mover->groundOffset = 0.1f;
    // A slope rising 0.5 m per metre of x; no ground beyond x = 4.
    mover->groundHeight = [](Vec3 p) {
        return p.x <= 4 ? std::optional(0.5f * p.x) : std::optional<float>();
    };
    mover->setEnabled(true);
    int frames = 0;
    while (!mover->finished()) {
        ASSERT_LT(++frames, 300);
        step();
        const float expected = pos().x <= 4 ? 0.5f * pos().x + 0.1f : 10.0f;
        ASSERT_NEAR(pos().y, expected, 1e-4f) << "at x " << pos().x;
    }
    // 6 m at 2 m/s is 3 s. Counting the slope's length, about 4.47 m for the first 4 m, would give
    // roughly 3.24 s and fail.
    EXPECT_NEAR(eng().time().time, 3.0, 2 * kFrame) << "the path's own length sets the time";
}

TEST_F(PathMoverTest, ScenePointsAreReadAsTheyMove) {
    GameObject& a = scene().CreateGameObject("p0");
    GameObject& door = scene().CreateGameObject("BusDoor");
    a.transform().setPosition({0, 0, 0});
    door.transform().setPosition({0, 0, 4});
    // The points list stays empty, so the whole path comes from these transforms.
    mover->pointTransforms = {&a.transform(), nullptr,
                              &door.transform()};  // a missing point is skipped
    mover->speed = 2;
    mover->setEnabled(true);
    advance(1);
    // After 1 s the walker is at z = 2 with its target moved. Positions copied at the start would
    // end the walk at (0, 0, 4).
    door.transform().setPosition({3, 0, 2});  // the bus crept forward
    walkToTheEnd(5);
    EXPECT_LT(glm::distance(pos(), Vec3(3, 0, 2)), 1e-4f);
}

TEST_F(PathMoverTest, ABadPathEndsTheWalkAtOnceWithAWarning) {
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        int startIndex;
        Vec3 standsAt;
    };
    // An empty path leaves the walker where it stood; a start index past the end puts it on the
    // last point.
    const Case cases[] = {
        {"no points", {}, 0, {9, 9, 9}},
        {"start index past the end", {{0, 0, 0}, {2, 0, 0}}, 5, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> warnings;
        engine::LogSink previous =
            engine::setLogSink([&](engine::LogLevel level, std::string_view, std::string_view m) {
                if (level == engine::LogLevel::Warn) warnings.emplace_back(m);
            });
        walker->transform().setPosition({9, 9, 9});
        finishedCalls = 0;
        mover->points = c.points;
        mover->startIndex = c.startIndex;
        mover->setEnabled(true);
        step();
        // Restored before any assertion can leave the loop body, because the sink holds a
        // reference to the local warnings list.
        engine::setLogSink(previous);
        EXPECT_TRUE(mover->finished());
        EXPECT_EQ(finishedCalls, 1) << "whoever waits for the walk is not held up";
        EXPECT_EQ(pos(), c.standsAt);
        // Fatal, since the next line reads warnings[0].
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("Passenger"), std::string::npos) << warnings[0];
        // Off again, so that the next case's setEnabled(true) really is a switch-on.
        mover->setEnabled(false);
    }
}

}  // namespace
