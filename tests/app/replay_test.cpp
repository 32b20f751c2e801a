// The program run by a replay file, as a script or a player would run it: the events it
// reports in order, and how it opens and refuses bad input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

using testing_support::ProgramRun;

// Runs the program named by SWITCHBACK_PROGRAM from the command line and checks what it reports.
// Each test makes its own data folder with dataDir, passes it to run, and deletes it as its last
// step. The scripted runs then hand the parsed events to follow, which looks for the expected ones
// as an ordered subsequence, so unrelated events in between do no harm. The refusal test compares
// the exit status and the exact output text instead.
ProgramRun run(const std::string& args, bool withStderr = false) {
    return testing_support::runProgram(std::string(SWITCHBACK_PROGRAM) + " " + args, withStderr);
}

/// A fresh data folder, optionally holding a prepared progress file.
std::string dataDir(const std::string& name, const std::string& progress = "") {
    // The name keeps the tests of one process apart, and the process id keeps test processes
    // running side by side apart.
    const fs::path d =
        fs::temp_directory_path() / ("replay_" + name + "_" + std::to_string(::getpid()));
    // A failed ASSERT leaves a test before its own cleanup, so leftovers are cleared here;
    // copy_file would also throw on an existing progress.json.
    fs::remove_all(d);
    fs::create_directories(d);
    // The program gets a copy under a fixed name, so the prepared file under REPLAY_DIR stays as
    // it was.
    if (!progress.empty()) fs::copy_file(fs::path(REPLAY_DIR) / progress, d / "progress.json");
    return d.string();
}

/// The events named in `want`, in that order, each with the given fields, with anything
/// between; returns how many were found before one was missing.
size_t follow(const std::vector<nlohmann::json>& events, const std::vector<nlohmann::json>& want) {
    size_t k = 0;
    for (const auto& e : events) {
        // Once all are found, k equals want.size() and want[k] would read past the end.
        if (k == want.size()) break;
        bool match = true;
        // Only the wanted fields are compared, so extra ones in the event are ignored. The
        // contains test must come first, since indexing a const object with a missing key is
        // undefined.
        for (const auto& [field, v] : want[k].items())
            match = match && e.contains(field) && e[field] == v;
        // One event advances k by at most one, so an entry listed twice, like the Gameplay load in
        // the career test, needs two separate events.
        if (match) ++k;
    }
    return k;
}

std::string replay(const char* name) {
    return (fs::path(REPLAY_DIR) / name).string();
}

TEST(FlowReplay, CareerFromTheTitleThroughTheFirstLevelIntoTheSecondWithABoughtBus) {
    const std::string dir = dataDir("career", "rich_player/progress.json");
    const ProgramRun r = run("--headless --log-events --autoplay --seconds 300 --data-dir " + dir +
                             " --input " + replay("career.jsonl"));
    ASSERT_EQ(r.status, 0);
    const std::vector<nlohmann::json> want = {
        {{"event", "scene_loaded"}, {"scene", "MainMenu"}},
        {{"event", "scene_loaded"}, {"scene", "BusSelection"}},
        {{"event", "purchase"}, {"bus", 2}, {"price", 3000}},
        {{"event", "scene_loaded"}, {"scene", "LevelSelection"}},
        {{"event", "scene_loaded"}, {"scene", "Gameplay"}},
        {{"event", "level_started"}, {"level", 1}, {"bus", 2}, {"mode", "career"}},
        {{"event", "level_complete"}, {"level", 1}},
        {{"event", "scene_loaded"}, {"scene", "Gameplay"}},
        {{"event", "level_started"}, {"level", 2}, {"bus", 2}, {"mode", "career"}},
    };
    EXPECT_EQ(follow(r.events, want), want.size()) << r.output;
    // A result of 0 means no event in the whole run started level 3.
    EXPECT_EQ(follow(r.events, {{{"event", "level_started"}, {"level", 3}}}), 0u)
        << "Next is tried only while level 2 is being driven";
    fs::remove_all(dir);
}

TEST(FlowReplay, FreeDriveGoesFromTheTitleIntoFreeModeWithNoClock) {
    const std::string dir = dataDir("free");
    const ProgramRun r = run("--headless --log-events --seconds 12 --data-dir " + dir +
                             " --input " + replay("free_drive.jsonl"));
    ASSERT_EQ(r.status, 0);
    const std::vector<nlohmann::json> want = {
        {{"event", "scene_loaded"}, {"scene", "MainMenu"}},
        {{"event", "scene_loaded"}, {"scene", "BusSelection"}},
        {{"event", "scene_loaded"}, {"scene", "FreeMode"}},
        {{"event", "level_started"}, {"bus", 1}, {"mode", "free"}},
    };
    EXPECT_EQ(follow(r.events, want), want.size()) << r.output;
    for (const auto& e : r.events) EXPECT_NE(e["event"], "level_failed") << e.dump();
    fs::remove_all(dir);
}

// The same round by keys alone and by the pad alone, never a pointer: the title by one press,
// a setting changed and confirmed, career through the garage and the level list into level
// 1, and from its pause menu Home (pressed twice, as leaving by key asks) to the main menu.
TEST(FlowReplay, KeysAloneAndThePadAloneGoFromTheTitleThroughALevelBackToTheMainMenu) {
    const struct {
        const char* file;
        std::vector<std::string> fields;  ///< the only actions the file may hold
    } cases[] = {
        {"keyboard_only.jsonl", {"key", "hold"}},
        {"pad_only.jsonl", {"pad"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::ifstream in(replay(c.file));
        ASSERT_TRUE(in.good());
        for (std::string line; std::getline(in, line);) {
            if (line.empty()) continue;
            const nlohmann::json j = nlohmann::json::parse(line);
            for (const auto& [field, v] : j.items())
                EXPECT_TRUE(field == "at" || field == "for" ||
                            std::find(c.fields.begin(), c.fields.end(), field) != c.fields.end())
                    << line;
        }
        const std::string dir = dataDir(std::string("keys_") + c.file);
        const ProgramRun r = run("--headless --log-events --seconds 26 --data-dir " + dir +
                                 " --input " + replay(c.file));
        ASSERT_EQ(r.status, 0);
        const std::vector<nlohmann::json> want = {
            {{"event", "scene_loaded"}, {"scene", "MainMenu"}},
            {{"event", "settings"}, {"key", "Controls"}, {"value", 1}},
            {{"event", "scene_loaded"}, {"scene", "BusSelection"}},
            {{"event", "scene_loaded"}, {"scene", "LevelSelection"}},
            {{"event", "scene_loaded"}, {"scene", "Gameplay"}},
            {{"event", "level_started"}, {"level", 1}, {"bus", 1}, {"mode", "career"}},
            {{"event", "scene_loaded"}, {"scene", "MainMenu"}},
            {{"event", "summary"}, {"scene", "MainMenu"}},
        };
        EXPECT_EQ(follow(r.events, want), want.size()) << r.output;
        fs::remove_all(dir);
    }
}

TEST(FlowReplay, ABareRunOpensTheMainMenuAndTheDemoStaysReachable) {
    const std::string dir = dataDir("bare");
    ProgramRun r = run("--headless --log-events --frames 5 --data-dir " + dir);
    ASSERT_EQ(r.status, 0);
    // This has to be an ASSERT, because front() on an empty vector is undefined.
    ASSERT_FALSE(r.events.empty());
    EXPECT_EQ(r.events.front()["event"], "scene_loaded");
    EXPECT_EQ(r.events.front()["scene"], "MainMenu");
    r = run("--headless --log-events --frames 5 --scene Demo --data-dir " + dir);
    ASSERT_FALSE(r.events.empty());
    EXPECT_EQ(r.events.front()["scene"], "Demo");
    fs::remove_all(dir);
}

TEST(FlowReplay, ABadReplayStopsTheProgramWithOneLineNamingFileAndLine) {
    const std::string dir = dataDir("bad");
    const std::string file = dir + "/bad.jsonl";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The first line is well formed and the second is not, so the expected ":2:" shows that lines
    // are counted from 1.
    std::fputs("{\"at\": 1, \"tap\": \"PlayButton\"}\n{\"at\": 2, \"press\": \"x\"}\n", f);
    // Closing flushes the buffered text, which the program must find on disk when it starts.
    std::fclose(f);
    const ProgramRun r = run("--headless --frames 5 --data-dir " + dir + " --input " + file, true);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "switchback: " + file + ":2: unknown field \"press\"\n");
    fs::remove_all(dir);
}

}  // namespace
