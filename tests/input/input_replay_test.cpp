// Timed input from a file: what a line may say and how a bad one is reported, when each action
// reaches the input, and taps going through the same path as a mouse click.

#include "engine/core/input_replay.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "tests/support/headless_engine.h"

namespace {

using engine::InputReplay;
using engine::Key;

// The lines come out of order (3, 1.5, 2.0, 4.0) to show that parse sorts by "at". The blank line,
// the leading spaces, the \r and the missing last newline must all be accepted.
TEST(InputReplayFile, GoodLinesAreReadInTimeOrder) {
    InputReplay r;
    std::string error;
    ASSERT_TRUE(
        r.parse("{\"at\": 3, \"key\": \"Return\"}\n"
                "\n"
                "  {\"at\": 1.5, \"tap\": \"PlayButton\"}\r\n"
                "{\"at\": 2.0, \"tap_xy\": [640, 360]}\n"
                "{\"at\": 4.0, \"hold\": \"W\", \"for\": 2.0}",
                "run.jsonl", error))
        << error;
    ASSERT_EQ(r.actions().size(), 4u);
    EXPECT_EQ(r.actions()[0].target, "PlayButton");
    EXPECT_EQ(r.actions()[0].line, 3);
    EXPECT_EQ(r.actions()[1].point, engine::Vec2(640, 360));
    EXPECT_EQ(r.actions()[2].key, Key::Return);
    EXPECT_EQ(r.actions()[3].key, Key::W);
    EXPECT_DOUBLE_EQ(r.actions()[3].holdFor, 2.0);
}

TEST(InputReplayFile, BadLinesAreRefusedWithFileLineAndReason) {
    struct Case {
        std::string text;
        std::string error;
    };
    // The NUL case needs an explicit length, since a string built from a plain literal would end
    // at the NUL. Its 30 characters are the 21 of the JSON object, the NUL and 8 more.
    const Case cases[] = {
        {"{\"at\": 1, \"tap\": \"A\"}\nnot json", "r.jsonl:2: not a JSON object"},
        {"[1, 2]", "r.jsonl:1: not a JSON object"},
        {"{\"tap\": \"A\"}", "r.jsonl:1: missing \"at\""},
        {"{\"at\": -1, \"tap\": \"A\"}",
         "r.jsonl:1: \"at\" must be a number of seconds from 0 to 86400"},
        // Later than any run lasts: an autoplay run would wait for it for ever.
        {"{\"at\": 1e300, \"tap\": \"A\"}",
         "r.jsonl:1: \"at\" must be a number of seconds from 0 to 86400"},
        // The JSON reader stops at a NUL byte: what follows it must not slip through.
        {std::string("{\"at\": 1, \"key\": \"w\"}\0{\"garbage", 30), "r.jsonl:1: a NUL byte"},
        {"{\"at\": 1, \"key\": \"w\"} trailing", "r.jsonl:1: not a JSON object"},
        {"{\"at\": \"soon\", \"tap\": \"A\"}", "r.jsonl:1: \"at\" must be a number"},
        {"{\"at\": 1}", "r.jsonl:1: needs exactly one of"},
        {"{\"at\": 1, \"tap\": \"A\", \"key\": \"w\"}", "r.jsonl:1: needs exactly one of"},
        {"{\"at\": 1, \"tap\": \"\"}", "r.jsonl:1: \"tap\" must name an object"},
        {"{\"at\": 1, \"tap_xy\": [1]}", "r.jsonl:1: \"tap_xy\" must be [x, y]"},
        {"{\"at\": 1, \"tap_xy\": [1, \"y\"]}", "r.jsonl:1: \"tap_xy\" must be [x, y]"},
        {"{\"at\": 1, \"key\": \"Hyper\"}", "r.jsonl:1: unknown key \"Hyper\""},
        {"{\"at\": 1, \"hold\": \"w\"}", "r.jsonl:1: \"hold\" needs \"for\""},
        {"{\"at\": 1, \"hold\": \"w\", \"for\": 0}",
         "r.jsonl:1: \"for\" must be a number of seconds above 0"},
        {"{\"at\": 1, \"key\": \"w\", \"for\": 2}", "r.jsonl:1: \"for\" belongs with \"hold\""},
        {"{\"at\": 1, \"tap\": \"A\", \"x\": 2}", "r.jsonl:1: unknown field \"x\""},
        {"{\"at\": 1, \"pad\": \"Z\"}", "r.jsonl:1: unknown pad button \"Z\""},
        {"{\"at\": 1, \"pad\": 3}", "r.jsonl:1: unknown pad button 3"},
        {"{\"at\": 1, \"pad\": \"A\", \"key\": \"w\"}", "r.jsonl:1: needs exactly one of"},
        {"{\"at\": 1, \"pad\": \"A\", \"for\": 1}", "r.jsonl:1: \"for\" belongs with"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        InputReplay r;
        std::string error;
        EXPECT_FALSE(r.parse(c.text, "r.jsonl", error));
        // rfind from position 0 can match only at the start, so `error` in a case is the beginning
        // of the message and may leave out its tail.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        EXPECT_TRUE(r.actions().empty());
    }
    InputReplay r;
    std::string error;
    EXPECT_FALSE(r.load("/nonexistent/replay.jsonl", error));
    EXPECT_EQ(error, "/nonexistent/replay.jsonl: cannot read the file");
}

// A file is read a line at a time, with the same reasons as text; one past the size limit is
// refused before any of it is read (a sparse file: nothing is written to disk).
TEST(InputReplayFile, FilesAreReadByLineAndTheSizeIsLimited) {
    const std::string path = testing::TempDir() + "/replay_" + std::to_string(::getpid());
    {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before load opens it.
        std::ofstream(path) << "{\"at\": 2, \"key\": \"w\"}\n{\"at\": 1, \"tap\": \"A\"}\n";
        InputReplay r;
        std::string error;
        ASSERT_TRUE(r.load(path, error)) << error;
        ASSERT_EQ(r.actions().size(), 2u);
        EXPECT_EQ(r.actions()[0].line, 2) << "sorted by time";
    }
    {
        // The length of 11 carries the NUL into the file; without it the line would end at the
        // brace and be refused for having no action instead.
        std::ofstream(path) << "{\"at\": 2, \"key\": \"w\"}\n" << std::string("{\"at\":1}\0x", 11);
        InputReplay r;
        std::string error;
        EXPECT_FALSE(r.load(path, error));
        EXPECT_EQ(error, path + ":2: a NUL byte in the line");
    }
    {
        // Grows the file left by the block above, so that block must run first. Its second line
        // still holds a NUL, so getting the size message shows that the size is checked before the
        // lines.
        std::filesystem::resize_file(path, InputReplay::kMaxFileBytes + 1);
        InputReplay r;
        std::string error;
        EXPECT_FALSE(r.load(path, error));
        EXPECT_EQ(error, path + ": is " + std::to_string(InputReplay::kMaxFileBytes + 1) +
                             " bytes, at most " + std::to_string(InputReplay::kMaxFileBytes) +
                             " are allowed");
    }
    std::filesystem::remove(path);
}

// The fixture has the same name as the engine's service, so the service has to be written with its
// namespace below.
class InputReplayFeed : public testing_support::HeadlessEngine {
protected:
    // Fills the replay inside the engine's service, which plays as frames are stepped, and returns
    // a reference to it so a test can ask done(). EXPECT is used because gtest's ASSERT macros
    // need a function returning void.
    InputReplay& load(const std::string& text) {
        auto& feed = eng().service<engine::InputReplayFeed>();
        std::string error;
        EXPECT_TRUE(feed.replay.parse(text, "t.jsonl", error)) << error;
        // The name is looked up when the replay calls this, not when the text is parsed, so a tap
        // finds the object where it is at that moment.
        feed.replay.locate = [this](std::string_view name) {
            return engine::screenCentreOf(scene(), name);
        };
        return feed.replay;
    }
};

TEST_F(InputReplayFeed, KeysArePressedForAFrameOrHeldForTheirTime) {
    loadScene("Empty", [](engine::Scene&) {});
    InputReplay& r =
        load("{\"at\": 0.5, \"key\": \"Escape\"}\n{\"at\": 1.0, \"hold\": \"w\", \"for\": 0.5}");
    int escapes = 0, heldFrames = 0;
    double firstHeld = -1;
    for (int i = 0; i < 120; ++i) {
        step();
        escapes += input().GetKeyDown(Key::Escape);
        if (input().GetKey(Key::W)) {
            ++heldFrames;
            if (firstHeld < 0) firstHeld = eng().time().unscaledTime;
        }
    }
    // GetKeyDown is summed over all the frames, so 1 means the press was neither missed nor
    // repeated.
    EXPECT_EQ(escapes, 1);
    EXPECT_NEAR(firstHeld, 1.0, 2.5 / 60);
    // 0.5 s at 60 frames a second is 30 frames; one either way is allowed for where the start and
    // end fall between frames.
    EXPECT_NEAR(heldFrames, 30, 1);
    EXPECT_TRUE(r.done());
}

TEST_F(InputReplayFeed, PadButtonsByPlaceOrLetterArePressedForOneFrame) {
    loadScene("Empty", [](engine::Scene&) {});
    InputReplay& r = load(
        "{\"at\": 0.2, \"pad\": \"a\"}\n{\"at\": 0.4, \"pad\": \"DpadLeft\"}\n"
        "{\"at\": 0.6, \"pad\": \"South\"}\n{\"at\": 0.8, \"pad\": \"B\"}");
    int south = 0, left = 0, east = 0;
    for (int i = 0; i < 60; ++i) {
        step();
        south += input().padButtonDown(engine::PadButton::South);
        left += input().padButtonDown(engine::PadButton::DpadLeft);
        east += input().padButtonDown(engine::PadButton::East);
    }
    // "a" at 0.2 s and "South" at 0.6 s name the same button, so it goes down twice; "B" is East.
    EXPECT_EQ(south, 2);
    EXPECT_FALSE(input().padButton(engine::PadButton::South)) << "released again";
    EXPECT_EQ(left, 1);
    EXPECT_EQ(east, 1);
    EXPECT_TRUE(r.done());
}

// The clock keeps running while the game is frozen, so a replay can press a dialog's button
// while the time scale is 0.
TEST_F(InputReplayFeed, TapsReachWhatAClickWouldReachEvenWithTimeFrozen) {
    int pressedA = 0, pressedB = 0;
    loadScene("Buttons", [&](engine::Scene& s) {
        namespace ui = engine::ui;
        engine::Canvas& c = ui::makeCanvas(s, "Canvas");
        // A's centre is 200 left of the middle; with the middle at (640, 360) that is (440, 360),
        // the pixel the last tap names.
        ui::makeButton(c, "A", ui::Layout::centered({-200, 0}, {120, 80})).onClick.addListener([&] {
            ++pressedA;
        });
        ui::makeButton(c, "B", ui::Layout::centered({200, 0}, {120, 80})).onClick.addListener([&] {
            ++pressedB;
        });
        // A panel over B: a tap on B lands on the panel.
        ui::makeImage(c, "Cover", ui::Layout::centered({200, 0}, {200, 200}));
        // An inactive target must not hold up the replay: the tap on it comes at 0.5 s, and the
        // one at 0.6 s still has to count.
        ui::makeButton(c, "Hidden", ui::Layout::centered({0, 200}, {100, 60}))
            .gameObject()
            .SetActive(false);
    });
    eng().time().timeScale = 0;
    InputReplay& r = load(
        "{\"at\": 0.2, \"tap\": \"A\"}\n{\"at\": 0.2, \"tap\": \"A\"}\n{\"at\": 0.4, \"tap\": "
        "\"B\"}\n"
        "{\"at\": 0.5, \"tap\": \"Hidden\"}\n{\"at\": 0.6, \"tap_xy\": [440, 360]}");
    advance(1.0);
    EXPECT_EQ(pressedA, 3) << "two taps at one time are two clicks, and one by pixels";
    EXPECT_EQ(pressedB, 0);
    EXPECT_TRUE(r.done());
}

}  // namespace
