/*
 * Runs timed calls and sequences on a headless engine and checks when they fire. The fixture gives
 * its recorder component a journal of strings, and the tests move time on and count the entries in
 * it or the recorder's ticks. Its set-up runs one frame and then empties the journal, so a test
 * sees just the entries it caused. The two tests at the end need no fixture: they build engines of
 * their own to check what happens with names that are not described and how type entries are
 * shared.
 */
#include <algorithm>
#include <atomic>
#include <thread>
#include <type_traits>

#include "engine/core/log.h"
#include "tests/core/recorder.h"
#include "tests/support/headless_engine.h"

using testing_support::Recorder;

namespace {

class SchedulerTest : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("Test", [](engine::Scene&) {});
        rec = &scene().CreateGameObject("r").AddComponent<Recorder>(journal);
        step();
        journal.clear();
    }
    // Entries are compared whole, so counting "r.Ping" leaves out a second recorder's "o.Ping".
    int count(const std::string& e) const {
        return int(std::count(journal.begin(), journal.end(), e));
    }
    std::vector<std::string> journal;
    Recorder* rec = nullptr;
};

// A one-second invoke at three time scales: the real time it takes, and the physics steps
// that run meanwhile.
struct ScaleCase {
    float timeScale;
    double realSecondsBefore;  ///< the call has not fired after this much real time
    double realSecondsAfter;   ///< ... and has after this much
    long long fixedStepsBy;    ///< physics steps run by realSecondsAfter, about
};

class InvokeAtTimeScale : public SchedulerTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(InvokeAtTimeScale, FiresAfterOneSecondOfScaledTime) {
    const ScaleCase c = GetParam();
    eng().time().timeScale = c.timeScale;
    // Frames have already run in the set-up, so the steps are measured as a difference from here.
    const long long steps0 = eng().fixedSteps();
    rec->Invoke("Ping", 1.0f);
    advance(c.realSecondsBefore);
    EXPECT_EQ(count("r.Ping"), 0);
    advance(c.realSecondsAfter - c.realSecondsBefore);
    EXPECT_EQ(count("r.Ping"), c.timeScale > 0 ? 1 : 0);
    EXPECT_NEAR(double(eng().fixedSteps() - steps0), double(c.fixedStepsBy), 1.0);
}

// A physics step is 0.02 scaled seconds. At scale 1, 1.02 s hold 51 steps; at 0.01, 100.1 real
// seconds are 1.001 scaled ones and hold 50. At scale 0 neither the call nor a step may come,
// however long the wait.
INSTANTIATE_TEST_SUITE_P(Scales, InvokeAtTimeScale,
                         ::testing::Values(ScaleCase{1.0f, 0.98, 1.02, 51},
                                           ScaleCase{0.0f, 5.0, 50.0, 0},
                                           ScaleCase{0.01f, 99.0, 100.1, 50}));

TEST_F(SchedulerTest, OneSecondInvokeFiresWithTheFiftiethFixedStep) {
    // Fire-time in fixed steps: count FixedUpdates before the call is seen.
    rec->Invoke("Ping", 1.0f);
    // Each frame is exactly one physics step long, and the limit of 100 ends the loop if the call
    // never comes.
    for (int i = 0; i < 100 && count("r.Ping") == 0; ++i) step(1, 0.02);
    ASSERT_EQ(count("r.Ping"), 1);
    // 50 × 0.02 is exactly the delay, so a sum of steps that fell a rounding error short would
    // show here as 51.
    EXPECT_EQ(count("r.FixedUpdate"), 50);
}

TEST_F(SchedulerTest, RepeatingInvokeKeepsItsPeriodUntilCancelled) {
    rec->InvokeRepeating("Tick", 0.5f, 0.25f);
    // The waits end just before a call is due: 0.49 before the first at 0.5, and 1.49 in total
    // before the fifth at 1.5.
    advance(0.49);
    EXPECT_EQ(rec->ticks, 0);
    advance(1.0);  // at 0.5, 0.75, 1.0, 1.25
    EXPECT_EQ(rec->ticks, 4);
    EXPECT_TRUE(rec->IsInvoking("Tick"));
    rec->CancelInvoke("Tick");
    EXPECT_FALSE(rec->IsInvoking("Tick"));
    advance(1.0);
    EXPECT_EQ(rec->ticks, 4);
}

TEST_F(SchedulerTest, CancelByNameLeavesOtherCallsAndCancelAllStopsEverything) {
    rec->Invoke("Ping", 0.1f);
    rec->Invoke("Tick", 0.1f);
    rec->CancelInvoke("Ping");
    advance(0.2);
    EXPECT_EQ(count("r.Ping"), 0);
    EXPECT_EQ(rec->ticks, 1);
    rec->Invoke("Ping", 0.1f);
    rec->InvokeRepeating("Tick", 0.1f, 0.1f);
    // Without a name both the single and the repeating call go, so the tick count stays at the 1
    // reached earlier.
    rec->CancelInvoke();
    advance(1.0);
    EXPECT_EQ(count("r.Ping"), 0);
    EXPECT_EQ(rec->ticks, 1);
}

TEST_F(SchedulerTest, CallsAreKeptWhenDisabledAndDroppedWhenDestroyed) {
    rec->Invoke("Ping", 0.5f);
    rec->setEnabled(false);
    advance(1.0);
    EXPECT_EQ(count("r.Ping"), 1) << "a disabled component still gets its call";

    auto& other = scene().CreateGameObject("o").AddComponent<Recorder>(journal, "o");
    other.Invoke("Ping", 0.5f);
    other.StartSequence(engine::Sequence().wait(0.5f).then([&] { journal.push_back("seq"); }));
    scene().Destroy(other.gameObject());
    advance(1.0);
    EXPECT_EQ(count("o.Ping"), 0);
    EXPECT_EQ(count("seq"), 0);
    // The queue must be empty for the whole engine: the fired call has left it, and the destroyed
    // component's call and sequence were removed rather than just skipped.
    EXPECT_EQ(eng().scheduler().pending(), 0u);
}

TEST_F(SchedulerTest, SequenceWaitsBetweenStepsAndCanRestartItself) {
    int rounds = 0;
    // The sequence's last step calls make again through the reference it captured, so make and
    // rounds must outlive every sequence started here.
    std::function<engine::Sequence()> make = [&] {
        return engine::Sequence()
            .then([&] { journal.push_back("banner"); })
            .wait(1.0f)
            .then([&] { journal.push_back("picture"); })
            .wait(1.0f)
            .then([&] {
                journal.push_back("dialog");
                // The first dialog raises rounds to 1 and starts again; the second raises it to 2
                // and ends the chain.
                if (++rounds < 2) rec->StartSequence(make());
            });
    };
    rec->StartSequence(make());
    step();
    EXPECT_EQ(count("banner"), 1);
    EXPECT_EQ(count("picture"), 0);
    advance(1.0);
    EXPECT_EQ(count("picture"), 1);
    advance(1.0);
    EXPECT_EQ(count("dialog"), 1);
    advance(2.5);
    EXPECT_EQ(count("banner"), 2);
    EXPECT_EQ(count("dialog"), 2);
    advance(3.0);
    EXPECT_EQ(count("dialog"), 2) << "stopped after two rounds";
}

TEST_F(SchedulerTest, NothingFiresWhilePausedAndTheRestComesAfterResume) {
    rec->Invoke("Ping", 1.0f);
    advance(0.5);
    eng().time().timeScale = 0.0f;
    advance(10.0);
    EXPECT_EQ(count("r.Ping"), 0);
    eng().time().timeScale = 1.0f;
    // Only scaled time counts: 0.5 + 0.45 = 0.95 is still too early, and the next 0.1 passes 1.0.
    // The ten paused seconds add nothing.
    advance(0.45);
    EXPECT_EQ(count("r.Ping"), 0);
    advance(0.1);
    EXPECT_EQ(count("r.Ping"), 1);
}

TEST_F(SchedulerTest, ZeroDelayInvokeMadeWhileFiringWaitsForTheNextFrame) {
    struct Chain : engine::Component {
        int calls = 0;
        void Again() {
            ++calls;
            // The call queues itself again while it is being fired, which would never end if the
            // scheduler also took calls added during the same frame.
            Invoke("Again", 0.0f);
        }
        static void Describe(engine::TypeInfo& t) { t.op("Again", &Chain::Again); }
    };
    auto& chain = scene().CreateGameObject("c").AddComponent<Chain>();
    chain.Invoke("Again", 0.0f);
    step(3);
    EXPECT_EQ(chain.calls, 3) << "one call per frame, no endless loop inside one frame";
}

TEST(SchedulerNames, UnknownOperationIsAProgrammerError) {
    engine::setProgrammerErrorsFatal(false);
    std::vector<std::string> lines;
    // The sink writes into the local lines, so the previous one is put back before any assertion
    // can leave the test.
    auto previous = engine::setLogSink(
        [&](engine::LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
    engine::Engine eng;
    eng.scenes().registerScene("S", [](engine::Scene&) {});
    eng.loadFirstScene("S");
    std::vector<std::string> journal;
    auto& r = eng.scene().CreateGameObject("r").AddComponent<Recorder>(journal);
    EXPECT_FALSE(eng.scheduler().invoke(r, "NoSuchOp", 1.0f));
    engine::setLogSink(previous);
    engine::setProgrammerErrorsFatal(true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("NoSuchOp"), std::string::npos);
}

// What a class offers to calls by name is the one thing every engine in the process shares:
// its entry is made once, from its Describe alone, however many threads ask at once, and every
// engine's components of the class hold that same read-only entry.
class DescribedOnce : public engine::Component {
public:
    static void Describe(engine::TypeInfo& t) {
        ++describes;
        t.op("Ping", &DescribedOnce::Ping);
    }
    void Ping() { ++pings; }
    // Atomic because whichever thread registers the class first runs Describe.
    static inline std::atomic<int> describes{0};
    int pings = 0;
};

TEST(TypeEntries, OneEntryPerClassForEveryThreadAndEngine) {
    static_assert(
        std::is_same_v<decltype(engine::registerType<DescribedOnce>()), const engine::TypeInfo&>,
        "entries are read-only once made");
    // Sized before the threads start and never resized, so each thread writes its own slot without
    // a lock; the joins make the slots readable here.
    std::vector<const engine::TypeInfo*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (auto& entry : seen)
        threads.emplace_back([&entry] { entry = &engine::registerType<DescribedOnce>(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(DescribedOnce::describes, 1);
    for (const engine::TypeInfo* entry : seen) EXPECT_EQ(entry, seen[0]);
    ASSERT_NE(seen[0]->find("Ping"), nullptr);

    engine::Engine first, second;
    for (engine::Engine* eng : {&first, &second}) {
        eng->scenes().registerScene("S", [](engine::Scene&) {});
        ASSERT_TRUE(eng->loadFirstScene("S"));
        auto& c = eng->scene().CreateGameObject("c").AddComponent<DescribedOnce>();
        EXPECT_EQ(&c.typeInfo(), seen[0]);
        EXPECT_TRUE(c.call("Ping"));
        EXPECT_FALSE(c.call("Pong"));
        EXPECT_EQ(c.pings, 1);
    }
    EXPECT_EQ(DescribedOnce::describes, 1);
}

}  // namespace
