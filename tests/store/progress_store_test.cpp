// The progress store's values: defaults, types, keys, and what survives a trip through the file.

#include "engine/store/progress_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <future>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/store/store_clock.h"
#include "engine/store/store_file.h"
#include "store_test_support.h"

namespace {

using engine::ProgressStore;
using engine::StoreOptions;
using store_test::LogRecorder;
using store_test::TempDir;
using store_test::waitUntil;

enum class Kind { Int, Float };

struct Write {
    std::string key;
    Kind kind;
    double value;  // holds every int32 and every float exactly
};

struct Read {
    std::string key;
    Kind kind;
    double defaultValue;
    double expected;
};

struct ValuesCase {
    const char* name;
    std::vector<Write> writes;
    std::vector<Read> reads;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ValuesCase& c, std::ostream* os) {
    *os << c.name;
}

void apply(ProgressStore& s, const Write& w) {
    if (w.kind == Kind::Int)
        s.setInt(w.key, int32_t(w.value));
    else
        s.setFloat(w.key, float(w.value));
}

// Compares floats bit for bit, so that -0.0 and 0.0 are told apart.
void expectRead(const ProgressStore& s, const Read& r) {
    SCOPED_TRACE("key \"" + r.key + "\"");
    if (r.kind == Kind::Int) {
        EXPECT_EQ(s.getInt(r.key, int32_t(r.defaultValue)), int32_t(r.expected));
    } else {
        const float got = s.getFloat(r.key, float(r.defaultValue));
        const float want = float(r.expected);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "got " << got << ", want " << want;
    }
}

constexpr double kIntMin = std::numeric_limits<int32_t>::min();
constexpr double kIntMax = std::numeric_limits<int32_t>::max();
constexpr double kFloatMax = std::numeric_limits<float>::max();
constexpr double kFloatTiny = std::numeric_limits<float>::denorm_min();

const ValuesCase kValuesCases[] = {
    {"NeverWrittenGivesEachReadersDefault",
     {},
     {{"Controls", Kind::Int, 2, 2},
      {"Controls", Kind::Int, 0, 0},
      {"BusSpeed", Kind::Float, 0.0, 0.0},
      {"BusSpeed", Kind::Float, -1.5, -1.5}}},
    {"IntReadAsFloatGivesTheDefault",
     {{"UserCash", Kind::Int, 500}},
     {{"UserCash", Kind::Float, 7.0, 7.0}, {"UserCash", Kind::Int, 0, 500}}},
    {"FloatReadAsIntGivesTheDefault",
     {{"BusSpeed", Kind::Float, 12.5}},
     {{"BusSpeed", Kind::Int, 3, 3}, {"BusSpeed", Kind::Float, 0.0, 12.5}}},
    {"LaterWriteReplacesTheType",
     {{"x", Kind::Int, 4}, {"x", Kind::Float, 2.5}, {"y", Kind::Float, 1.0}, {"y", Kind::Int, 9}},
     {{"x", Kind::Int, -1, -1},
      {"x", Kind::Float, 0.0, 2.5},
      {"y", Kind::Float, -1.0, -1.0},
      {"y", Kind::Int, 0, 9}}},
    {"KeysAreCaseSensitive",
     {{"sound", Kind::Int, 2}},
     {{"sound", Kind::Int, 1, 2},
      {"Sound", Kind::Int, 1, 1},
      {"sound2", Kind::Int, 1, 1},
      {"sound ", Kind::Int, 1, 1}}},
    {"WholeRangeOfBothTypes",
     {{"min", Kind::Int, kIntMin},
      {"max", Kind::Int, kIntMax},
      {"big", Kind::Float, kFloatMax},
      {"tiny", Kind::Float, kFloatTiny},
      {"negzero", Kind::Float, -0.0},
      {"tenth", Kind::Float, double(0.1f)},
      {"third", Kind::Float, double(-1.0f / 3.0f)}},
     {{"min", Kind::Int, 0, kIntMin},
      {"max", Kind::Int, 0, kIntMax},
      {"big", Kind::Float, 0.0, kFloatMax},
      {"tiny", Kind::Float, 0.0, kFloatTiny},
      {"negzero", Kind::Float, 1.0, -0.0},
      {"tenth", Kind::Float, 0.0, double(0.1f)},
      {"third", Kind::Float, 0.0, double(-1.0f / 3.0f)}}},
    {"OddKeysKeptVerbatim",
     {{"", Kind::Int, 1},
      {"two words", Kind::Int, 2},
      {"quote\" back\\slash", Kind::Int, 3},
      {"tab\tnew\nline", Kind::Int, 4},
      {"Stra\xC3\x9F"
       "e \xE2\x82\xAC",
       Kind::Int, 5},
      {std::string("nul\0inside", 10), Kind::Int, 6},
      {"ints", Kind::Int, 7},
      {"version", Kind::Float, 8.5}},
     {{"", Kind::Int, 0, 1},
      {"two words", Kind::Int, 0, 2},
      {"quote\" back\\slash", Kind::Int, 0, 3},
      {"tab\tnew\nline", Kind::Int, 0, 4},
      {"Stra\xC3\x9F"
       "e \xE2\x82\xAC",
       Kind::Int, 0, 5},
      {std::string("nul\0inside", 10), Kind::Int, 0, 6},
      {"nul", Kind::Int, 0, 0},
      {"ints", Kind::Int, 0, 7},
      {"version", Kind::Float, 0.0, 8.5}}},
};

class StoreValues : public ::testing::TestWithParam<ValuesCase> {};

// The same reads hold in memory at once, and in a second store that loads the saved file.
TEST_P(StoreValues, ReadsMatchInMemoryAndAfterReload) {
    TempDir dir;
    const std::string path = dir.file("progress.json");
    LogRecorder log;
    {
        ProgressStore first(engine::storeLogToDeveloperLog());
        first.open(path);
        for (const Write& w : GetParam().writes) apply(first, w);
        {
            SCOPED_TRACE("in memory");
            for (const Read& r : GetParam().reads) expectRead(first, r);
        }
        ASSERT_TRUE(first.flush());
    }
    ProgressStore second(engine::storeLogToDeveloperLog());
    second.open(path);
    SCOPED_TRACE("after reload");
    for (const Read& r : GetParam().reads) expectRead(second, r);
    EXPECT_TRUE(log.lines().empty()) << log.dump();
}

INSTANTIATE_TEST_SUITE_P(Store, StoreValues, ::testing::ValuesIn(kValuesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressStore, OpenKeepsEarlierValuesTheFileDoesNotHave) {
    TempDir dir;
    const std::string path = dir.file("progress.json");
    {
        ProgressStore s(engine::storeLogToDeveloperLog());
        s.open(path);
        s.setInt("B", 20);
        s.setInt("C", 30);
        ASSERT_TRUE(s.flush());
    }
    {
        ProgressStore s(engine::storeLogToDeveloperLog());
        s.setInt("A", 1);
        s.setInt("B", 2);
        s.open(path);
        EXPECT_EQ(s.getInt("A", 0), 1);
        EXPECT_EQ(s.getInt("B", 0), 20) << "the file's value wins";
        EXPECT_EQ(s.getInt("C", 0), 30);
        EXPECT_EQ(s.saveStats().writes, 0u);
        ASSERT_TRUE(s.flush()) << "A exists only in memory, so it must be saved";
        EXPECT_EQ(s.saveStats().writes, 1u);
    }
    ProgressStore s(engine::storeLogToDeveloperLog());
    s.open(path);
    EXPECT_EQ(s.getInt("A", 0), 1);
}

TEST(ProgressStore, NothingIsWrittenWhenNothingChanged) {
    TempDir dir;
    const std::string path = dir.file("progress.json");
    {
        ProgressStore s(engine::storeLogToDeveloperLog());
        s.open(path);
        s.requestSave();
        EXPECT_TRUE(s.flush());
        EXPECT_FALSE(store_test::fs::exists(path)) << "an untouched fresh store wrote a file";

        s.setInt("UserCash", 5);
        ASSERT_TRUE(s.flush());
        EXPECT_EQ(s.saveStats().writes, 1u);

        // Writing the value a key already holds is no change.
        s.setInt("UserCash", 5);
        s.requestSave();
        EXPECT_TRUE(s.flush());
        EXPECT_EQ(s.saveStats().writes, 1u);
    }
    ProgressStore reopened(engine::storeLogToDeveloperLog());
    reopened.open(path);
    reopened.requestSave();
    EXPECT_TRUE(reopened.flush());
    EXPECT_EQ(reopened.saveStats().writes, 0u) << "loading alone must not rewrite the file";
    EXPECT_EQ(reopened.saveStats().failures, 0u);
}

// A save blocked on a slow disk holds up neither requestSave nor reads and writes, and the value
// written while it was blocked is the one that ends up in the file.
TEST(ProgressStore, SavingRunsOffTheCallersThread) {
    TempDir dir;
    const std::string path = dir.file("progress.json");
    ProgressStore s(engine::storeLogToDeveloperLog());
    s.open(path);

    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    std::thread::id saverThread;
    bool first = true;
    s.setSaveHookForTests([&](engine::SaveStage stage) {
        if (stage != engine::SaveStage::TempWritten || !first) return;
        first = false;
        saverThread = std::this_thread::get_id();
        entered.set_value();
        released.wait_for(std::chrono::seconds(10));
    });

    s.setInt("UserCash", 100);
    s.requestSave();
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the requested save never started";
    EXPECT_NE(saverThread, std::this_thread::get_id());

    // The disk is "stuck" in the first save: the game goes on.
    s.setInt("UserCash", 200);
    s.setFloat("BusSpeed", 3.0f);
    EXPECT_EQ(s.getInt("UserCash", 0), 200);
    s.requestSave();

    release.set_value();
    ASSERT_TRUE(s.flush());
    engine::StoreFile::ReadResult onDisk = engine::StoreFile::read(path);
    ASSERT_EQ(onDisk.status, engine::StoreFile::ReadStatus::Ok) << onDisk.reason;
    ProgressStore check(engine::storeLogToDeveloperLog());
    check.open(path);
    EXPECT_EQ(check.getInt("UserCash", 0), 200);
    EXPECT_EQ(check.getFloat("BusSpeed", 0.0f), 3.0f);
}

// Without any explicit save, a change reaches the file by the autosave clock, and a value that
// changes every frame (the bus speed) is saved once per period, not once per change.
TEST(ProgressStore, AutosavesChangesOncePerPeriod) {
    TempDir dir;
    const std::string path = dir.file("progress.json");
    engine::ManualClock clock;
    StoreOptions options;
    options.clock = &clock;
    ProgressStore s(engine::storeLogToDeveloperLog());
    s.open(path, options);

    s.setInt("UserCash", 42);
    clock.advance(options.autosaveSeconds * 0.9);
    (void)s.getInt("sound", 1);  // the game reads a key every frame
    EXPECT_EQ(s.saveStats().writes, 0u) << "saved before the period was over";
    clock.advance(options.autosaveSeconds * 0.1);
    (void)s.getInt("sound", 1);
    ASSERT_TRUE(waitUntil([&] { return s.saveStats().writes >= 1; })) << "no autosave";
    engine::StoreFile::ReadResult onDisk = engine::StoreFile::read(path);
    ASSERT_EQ(onDisk.status, engine::StoreFile::ReadStatus::Ok) << onDisk.reason;
    ASSERT_EQ(onDisk.document.values.size(), 1u);
    EXPECT_EQ(onDisk.document.values[0].first, "UserCash");
    EXPECT_EQ(onDisk.document.values[0].second.i, 42);

    // Ten seconds of 60 frames a second, the speed changing every frame.
    constexpr int kFramesPerSecond = 60;
    float speed = 0.0f;
    for (int frame = 1; frame <= 10 * kFramesPerSecond; ++frame) {
        s.setFloat("BusSpeed", speed += 0.25f);
        clock.advance(1.0 / kFramesPerSecond);
        (void)s.getInt("sound", 1);
        const uint64_t periods = uint64_t(frame / (options.autosaveSeconds * kFramesPerSecond));
        if (frame % int(options.autosaveSeconds * kFramesPerSecond) == 0) {
            ASSERT_TRUE(waitUntil([&] { return s.saveStats().writes >= 1 + periods; }))
                << "no save in period " << periods;
        }
        ASSERT_LE(s.saveStats().writes, 1 + periods) << "saved more often than once per period";
    }
    EXPECT_EQ(s.saveStats().writes, 6u);
}

// A key kept off the autosave clock (the bus speed, shared every step) makes no save of its
// own however often it changes, yet its latest value goes into every save something else
// makes: another key's autosave, a scene load's request and the flush at quit.
TEST(ProgressStore, AKeyOffTheAutosaveRidesAlongWithOtherSaves) {
    TempDir dir;
    const std::string path = dir.file("progress.json");
    engine::ManualClock clock;
    StoreOptions options;
    options.clock = &clock;
    ProgressStore s(engine::storeLogToDeveloperLog());
    s.open(path, options);
    s.excludeFromAutosave("BusSpeed");
    auto speedOnDisk = [&] {
        engine::StoreFile::ReadResult r = engine::StoreFile::read(path);
        for (const auto& [k, v] : r.document.values)
            if (k == "BusSpeed" && v.type == engine::StoreType::Float) return v.f;
        return -1.0f;
    };

    float speed = 0.0f;
    auto drive = [&](double seconds) {
        for (int frame = 0; frame < int(seconds * 60); ++frame) {
            s.setFloat("BusSpeed", speed += 0.25f);
            clock.advance(1.0 / 60);
        }
    };
    drive(10);
    EXPECT_FALSE(waitUntil([&] { return s.saveStats().writes > 0; }, 0.3))
        << "the speed alone made a save";

    s.setInt("UserCash", 42);
    drive(options.autosaveSeconds);
    ASSERT_TRUE(waitUntil([&] { return s.saveStats().writes == 1; })) << "no autosave";
    EXPECT_GT(speedOnDisk(), 0.0f) << "the speed did not go with the cash's save";
    EXPECT_EQ(store_test::intOnDisk(path, "UserCash"), 42);
    drive(10);
    EXPECT_FALSE(waitUntil([&] { return s.saveStats().writes > 1; }, 0.3));

    s.requestSave();  // a scene load
    ASSERT_TRUE(waitUntil([&] { return s.saveStats().writes == 2; }));
    EXPECT_EQ(speedOnDisk(), speed);
    drive(1);
    ASSERT_TRUE(s.flush());  // quit
    EXPECT_EQ(s.saveStats().writes, 3u);
    EXPECT_EQ(speedOnDisk(), speed);
}

// A NaN or infinity handed to the store (a speed from a broken simulation) never gets in: the
// key keeps its last good value in memory and in the file, and the refusal is said once.
TEST(ProgressStore, NonFiniteFloatIsRefusedAndTheKeyKeepsItsValue) {
    TempDir dir;
    const std::string path = dir.file("progress.json");
    LogRecorder log;
    {
        ProgressStore s(engine::storeLogToDeveloperLog());
        s.open(path);
        s.setFloat("BusSpeed", 4.5f);
        s.setFloat("BusSpeed", std::numeric_limits<float>::quiet_NaN());
        s.setFloat("Far", -std::numeric_limits<float>::infinity());
        s.setFloat("BusSpeed", std::numeric_limits<float>::infinity());
        s.setInt("UserCash", 9);
        EXPECT_EQ(s.getFloat("BusSpeed", 0.0f), 4.5f);
        EXPECT_EQ(s.getFloat("Far", 0.5f), 0.5f);
        ASSERT_TRUE(s.flush());
    }
    ProgressStore s(engine::storeLogToDeveloperLog());
    s.open(path);
    EXPECT_EQ(s.getFloat("BusSpeed", 0.5f), 4.5f);
    EXPECT_EQ(s.getFloat("Far", 0.5f), 0.5f);
    EXPECT_EQ(s.getInt("UserCash", 0), 9);
    ASSERT_EQ(log.lines().size(), 1u) << log.dump();
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warn);
}

// A store only reports its lines, to the log it was given: the engine's own store hands them to
// the developer log under "store", a store given no log keeps quiet.
TEST(ProgressStore, ReportsItsLinesToTheLogItWasGiven) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LogRecorder log;
    std::vector<std::pair<engine::StoreNote, std::string>> told;
    {
        engine::Engine game;
        game.store().setFloat("BusSpeed", nan);
        ProgressStore quiet;
        quiet.setFloat("BusSpeed", nan);
        ProgressStore own([&](engine::StoreNote note, std::string_view line) {
            told.emplace_back(note, std::string(line));
        });
        own.setFloat("BusSpeed", nan);
    }
    ASSERT_EQ(log.lines().size(), 1u) << log.dump();
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warn);
    EXPECT_EQ(log.lines()[0].tag, "store");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, engine::StoreNote::Warning);
    EXPECT_EQ(told[0].second, log.lines()[0].message);
}

// The file is written compactly, so that its size follows its values and not their layout, and
// a file nested as deeply as the limits allow comes back out unchanged.
TEST(ProgressStore, WritesCompactlyAndKeepsNestedMembersAsTheyWere) {
    TempDir dir;
    const std::string path = dir.file("progress.json");
    const int depth = engine::StoreFile::kMaxDepth - 1;  // the top object is one level
    const std::string deep = std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
    store_test::writeText(path, R"({"version": 1, "ints": {"UserCash": 5}, "deep": )" + deep + "}");
    LogRecorder log;
    {
        ProgressStore s(engine::storeLogToDeveloperLog());
        s.open(path);
        EXPECT_EQ(s.getInt("UserCash", 0), 5);
        s.setInt("UserCash", 6);
        s.setFloat("BusSpeed", 0.1f);
        ASSERT_TRUE(s.flush());
    }
    EXPECT_EQ(
        store_test::readText(path),
        R"({"version":1,"ints":{"UserCash":6},"floats":{"BusSpeed":0.1},"deep":)" + deep + "}\n");
    EXPECT_TRUE(log.lines().empty()) << log.dump();
}

// A file from a newer version of the game keeps its version and the members this one does not
// understand when this version saves over it.
TEST(ProgressStore, UnknownMembersAndNewerVersionSurviveASave) {
    TempDir dir;
    const std::string path = dir.file("progress.json");
    const nlohmann::json strings = {{"PlayerName", "Ana"}, {"empty", ""}};
    const nlohmann::json cloud = nlohmann::json::parse(R"([1, {"x": true, "y": null}])");
    nlohmann::json file = {{"version", 7},
                           {"ints", {{"UserCash", 5}, {"totalLevels", 3}}},
                           {"floats", {{"BusSpeed", 1.5}}},
                           {"strings", strings},
                           {"cloud", cloud}};
    store_test::writeText(path, file.dump());
    LogRecorder log;
    {
        ProgressStore s(engine::storeLogToDeveloperLog());
        s.open(path);
        EXPECT_EQ(s.getInt("UserCash", 0), 5);
        EXPECT_EQ(s.getFloat("BusSpeed", 0.0f), 1.5f);
        s.setInt("UserCash", 6);
        ASSERT_TRUE(s.flush());
    }
    const nlohmann::json saved = nlohmann::json::parse(store_test::readText(path));
    EXPECT_EQ(saved["version"], 7);
    EXPECT_EQ(saved["strings"], strings);
    EXPECT_EQ(saved["cloud"], cloud);
    EXPECT_EQ(saved["ints"]["UserCash"], 6);
    EXPECT_EQ(saved["ints"]["totalLevels"], 3);
    EXPECT_TRUE(log.lines().empty()) << log.dump();
}

// The file the game writes is one its next start reads: a file full of keys this game does not
// use, or close to the size limit, stays within the limits when the game adds its own; what
// does not fit is left out with one warning, the keys the game uses kept first.
TEST(ProgressStore, SavesNeverGrowPastWhatTheLoaderReads) {
    struct Case {
        const char* what;
        size_t unknownKeys;
        size_t keyLength;
        size_t maxBytes;  ///< 0: 20 bytes more than the file first holds
    };
    const Case cases[] = {
        {"1020 unknown keys", 1020, 8, StoreOptions{}.maxFileBytes},
        {"unknown keys up to the size limit", 60, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("progress.json");
        nlohmann::json ints = nlohmann::json::object();
        for (size_t i = 0; i < c.unknownKeys; ++i) {
            std::string key = "mod" + std::to_string(i);
            key.resize(c.keyLength, 'x');
            ints[key] = int(i);
        }
        ints["UserCash"] = 13045;
        const std::string text = nlohmann::json{{"version", 1}, {"ints", ints}}.dump();
        store_test::writeText(path, text);
        const size_t maxBytes = c.maxBytes ? c.maxBytes : text.size() + 20;
        ASSERT_EQ(engine::StoreFile::read(path, maxBytes).status,
                  engine::StoreFile::ReadStatus::Ok);
        StoreOptions options;
        options.maxFileBytes = maxBytes;
        LogRecorder log;
        {
            ProgressStore s(engine::storeLogToDeveloperLog());
            s.open(path, options);
            EXPECT_EQ(s.getInt("UserCash", 0), 13045);
            for (int i = 0; i < 10; ++i) s.setInt("Game" + std::to_string(i), 100 + i);
            ASSERT_TRUE(s.flush());
            s.setInt("totalLevels", 5);
            ASSERT_TRUE(s.flush());
        }
        const auto read = engine::StoreFile::read(path, maxBytes);
        ASSERT_EQ(read.status, engine::StoreFile::ReadStatus::Ok) << read.reason;
        ProgressStore again(engine::storeLogToDeveloperLog());
        again.open(path, options);
        EXPECT_EQ(again.getInt("UserCash", 0), 13045);
        EXPECT_EQ(again.getInt("totalLevels", 0), 5);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(again.getInt("Game" + std::to_string(i), 0), 100 + i);
        size_t warnings = 0;
        for (const auto& line : log.lines(engine::LogLevel::Warn))
            warnings += line.message.find("left out") != std::string::npos;
        EXPECT_EQ(warnings, 1u) << log.dump();
    }
}

// Keys that are not UTF-8 are written with replacement characters; two that come out the same
// are written once, so the file never repeats a key the loader would refuse.
TEST(ProgressStore, KeysThatReadTheSameOnceWrittenAreWrittenOnce) {
    engine::StoreDocument header;
    const std::string text = engine::StoreFile::encode(
        header, {{"a\xff", engine::StoreValue::ofInt(1)}, {"a\xfe", engine::StoreValue::ofInt(2)}});
    engine::StoreDocument doc;
    std::string reason;
    ASSERT_TRUE(engine::StoreFile::decode(text, doc, reason)) << reason << ": " << text;
    EXPECT_EQ(doc.values.size(), 1u);
}

// A file system whose file sync does not come back until the test lets it.
class StuckSyncFileSystem final : public engine::StoreFileSystem {
public:
    int fsync(int fd) override {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_; });
        return StoreFileSystem::fsync(fd);
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    bool waitForSync() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return waiting_ > 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool released_ = false;
};

// A disk that never answers: the flush gives up at its timeout and says so, and destroying the
// store does not wait for the disk either. Once the disk answers, the save it held lands.
TEST(ProgressStore, AFlushStuckOnTheDiskGivesUpAtItsTimeoutAndSaysSo) {
    TempDir dir;
    const std::string path = dir.file("progress.json");
    // Outlives the writer the store lets go: never destroyed.
    static StuckSyncFileSystem& stuck = *new StuckSyncFileSystem;
    StoreOptions options;
    options.fileSystem = &stuck;
    options.flushTimeoutSeconds = 0.2;
    const auto start = std::chrono::steady_clock::now();
    {
        ProgressStore s(engine::storeLogToDeveloperLog());
        s.open(path, options);
        s.setInt("UserCash", 13045);
        EXPECT_FALSE(s.flush());
        EXPECT_TRUE(s.gaveUpWaiting());
        EXPECT_FALSE(s.flush()) << "still stuck: no second wait";
    }
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(waited, 2.0) << "the store waited for the disk after giving up";
    ASSERT_TRUE(stuck.waitForSync());
    stuck.release();
    EXPECT_TRUE(waitUntil([&] { return store_test::intOnDisk(path, "UserCash") == 13045; }));
}

}  // namespace
