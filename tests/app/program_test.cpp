// The built program run as a player or a script would run it: what it prints on stdout with
// --log-events, a headless autoplay of the first level, an off-screen screenshot, and an
// installed copy that finds its content beside itself and refuses a broken one. Bad command
// lines: program_exit_test.cpp.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramRun;
using testing_support::runProgram;

const std::string kProgram = SWITCHBACK_PATH;

/// A fresh folder for one test's files.
fs::path scratch(const std::string& name) {
    const fs::path d =
        fs::temp_directory_path() / ("program_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

size_t lineCount(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

TEST(ProgramEvents, LogEventsPutsOnlyJsonEventLinesOnStdout) {
    const fs::path dir = scratch("events");
    const ProgramRun r = runProgram(kProgram + " --headless --log-events --scene Gameplay" +
                                    " --level 1 --frames 90 --data-dir " + dir.string());
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(r.otherLines.empty()) << "not an event: " << r.otherLines.front();
    ASSERT_GE(r.events.size(), 2u);
    for (const auto& e : r.events) {
        EXPECT_TRUE(e.contains("event") && e["event"].is_string()) << e.dump();
        EXPECT_TRUE(e.contains("t") && e["t"].is_number()) << e.dump();
    }
    EXPECT_EQ(r.events.front()["event"], "scene_loaded");
    EXPECT_EQ(r.events.back()["event"], "summary");
    EXPECT_EQ(r.events.back()["frames"], 90);

    const ProgramRun quiet = runProgram(kProgram + " --headless --scene Gameplay --level 1" +
                                        " --frames 10 --data-dir " + dir.string());
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.output, "") << "without --log-events nothing goes to stdout";
    fs::remove_all(dir);
}

TEST(ProgramAutoplay, LevelOneRunsToItsEndAndASummary) {
    const fs::path dir = scratch("autoplay");
    const ProgramRun r =
        runProgram(kProgram + " --headless --autoplay --scene Gameplay --level 1 --bus 1" +
                   " --log-events --seconds 300 --data-dir " + dir.string());
    ASSERT_EQ(r.status, 0) << r.errors;
    const nlohmann::json* end = nullptr;
    for (const auto& e : r.events)
        if (!end && (e["event"] == "level_complete" || e["event"] == "route_end")) end = &e;
    ASSERT_NE(end, nullptr) << "the built-in driver never reached the end:\n" << r.output;
    EXPECT_EQ((*end)["level"], 1);
    const auto& summary = r.events.back();
    ASSERT_EQ(summary["event"], "summary");
    EXPECT_GT(summary["frames"].get<long long>(), 0);
    EXPECT_GE(summary["game_time"].get<double>(), (*end)["t"].get<double>());
    EXPECT_LT(summary["game_time"].get<double>(), 300.0) << "it stopped soon after the end";
    fs::remove_all(dir);
}

// --autoplay=human hands the level to the driver with a person's limits, not the built-in one
// (which reports reaching its route's end), and the run ends soon after the result.
TEST(ProgramAutoplay, HumanDriverFinishesLevelThreeWithAStar) {
    const fs::path dir = scratch("human");
    const ProgramRun r =
        runProgram(kProgram + " --headless --scene Gameplay --level 3 --bus 2 --autoplay=human" +
                   " --log-events --seconds 900 --data-dir " + dir.string());
    ASSERT_EQ(r.status, 0) << r.errors;
    const nlohmann::json* end = nullptr;
    for (const auto& e : r.events) {
        EXPECT_NE(e["event"], "route_end") << "the built-in driver drove";
        if (!end && e["event"] == "level_complete") end = &e;
    }
    ASSERT_NE(end, nullptr) << r.output;
    EXPECT_GE((*end)["stars"].get<int>(), 1);
    EXPECT_LT(r.events.back()["game_time"].get<double>(), (*end)["t"].get<double>() + 3.0);
    fs::remove_all(dir);
}

// A free drive of a level still locked pays its stops and nothing of the career: no level
// reward, no stars, no unlock, no rating prompt used up; the run ends on the drive's dialog.
TEST(ProgramAutoplay, AFreeDriveOfALockedLevelPaysTheStopsAndNoCareerProgress) {
    const fs::path dir = scratch("free");
    const ProgramRun r =
        runProgram(kProgram + " --headless --autoplay --scene FreeMode" +
                   " --level 10 --log-events --seconds 900 --data-dir " + dir.string());
    ASSERT_EQ(r.status, 0) << r.errors;
    int stops = 0, total = 0;
    const nlohmann::json* end = nullptr;
    for (const auto& e : r.events) {
        if (e["event"] == "cash") {
            EXPECT_NE(e["reason"], "level_reward") << e.dump();
            stops += e["reason"] == "stop" || e["reason"] == "final_stop";
            total = e["total"];
        }
        if (e["event"] == "level_complete") end = &e;
    }
    ASSERT_NE(end, nullptr) << "the drive never reached the finish:\n" << r.output;
    EXPECT_EQ(stops, 5) << "four stops and the final stop";
    EXPECT_EQ((*end)["reward"], 0);
    EXPECT_EQ((*end)["stars"], 0);
    EXPECT_EQ((*end)["cash"], total);
    std::ifstream file(dir / "progress.json");
    const nlohmann::json saved = nlohmann::json::parse(file);
    EXPECT_EQ(saved["ints"]["UserCash"], total);
    for (const char* key : {"totalLevels", "level10stars", "Already10Showed"})
        EXPECT_FALSE(saved["ints"].contains(key)) << key;
    fs::remove_all(dir);
}

TEST(ProgramScreenshot, WritesAPngOfTheAskedSize) {
    const fs::path dir = scratch("shot");
    const fs::path png = dir / "shot.png";
    // The software GL driver keeps allocations of its own past exit: a leak check would
    // report them, not ours.
    const ProgramRun r =
        runProgram("ASAN_OPTIONS=detect_leaks=0 " + kProgram +
                   " --scene Gameplay --level 1 --frames 3 --width 320 --height 180" +
                   " --data-dir " + dir.string() + " --screenshot " + png.string());
    ASSERT_EQ(r.status, 0) << r.errors;
    std::ifstream in(png, std::ios::binary);
    ASSERT_TRUE(in) << "no file written";
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, head)) << "not a PNG";
    auto be32 = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    EXPECT_EQ(be32(16), 320) << "width";
    EXPECT_EQ(be32(20), 180) << "height";
    fs::remove_all(dir);
}

// An installed copy: the program in bin/ and its content in share/switchback/assets, far from
// the source tree. A broken bus file there stops the start with one line naming it.
TEST(ProgramInstalled, FindsItsContentBesideItselfAndRefusesABrokenBusFile) {
    const fs::path root = scratch("installed");
    fs::create_directories(root / "bin");
    fs::copy_file(kProgram, root / "bin" / "switchback");
    const fs::path assets = root / "share" / "switchback" / "assets";
    fs::create_directories(assets);
    fs::copy(SWITCHBACK_ASSETS_DIR, assets, fs::copy_options::recursive);
    const std::string program = (root / "bin" / "switchback").string();
    const std::string data = " --data-dir " + (root / "data").string();

    ProgramRun r = runProgram(program + " --headless --log-events --scene Gameplay --level 2" +
                              " --bus 3 --frames 5" + data);
    ASSERT_EQ(r.status, 0) << r.errors;
    bool started = false;
    for (const auto& e : r.events) started = started || e["event"] == "level_started";
    EXPECT_TRUE(started) << r.output;

    // The environment names another content folder: a broken copy of it is refused.
    const fs::path other = root / "other";
    fs::copy(SWITCHBACK_ASSETS_DIR, other, fs::copy_options::recursive);
    const fs::path bus = other / "buses" / "bus03.json";
    {
        std::ifstream in(bus);
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        const size_t at = s.find("\"massKg\": ");
        ASSERT_NE(at, std::string::npos);
        s.insert(at + 10, "-");
        std::ofstream(bus) << s;
    }
    r = runProgram("SWITCHBACK_ASSETS=" + other.string() + " " + program +
                   " --headless --frames 5" + data);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors, "switchback: " + bus.string() + ": massKg: must be greater than 0\n");

    fs::remove(assets / "levels" / "level01.json");
    fs::remove_all(other);
    r = runProgram(program + " --headless --frames 5" + data);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lineCount(r.errors), 1u) << r.errors;
    EXPECT_NE(r.errors.find("level01.json"), std::string::npos) << r.errors;
    fs::remove_all(root);
}

}  // namespace
