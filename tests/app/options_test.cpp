/*
 * Checks the command-line parser by handing it argument lists directly, without starting the
 * program. The parse helper returns the options, or an empty optional with the error text passed
 * out on request. Accepted lists are compared field by field, while refused ones are judged by
 * what their message mentions.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace {

std::optional<app::Options> parse(std::vector<std::string> args, std::string* err = nullptr) {
    std::string e;
    auto o = app::parseOptions(args, e);
    if (err) *err = e;
    return o;
}

TEST(Options, EveryFlagIsRead) {
    // The switches that take no value sit between pairs that do, so one that swallowed the next
    // argument would upset the fields after it.
    auto o =
        parse({"--scene",      "Gameplay",      "--level",    "3",   "--bus",        "5",
               "--mode",       "free",          "--data-dir", "d",   "--headless",   "--autoplay",
               "--seconds",    "12.5",          "--frames",   "600", "--screenshot", "s.png",
               "--width",      "800",           "--height",   "600", "--quality",    "0",
               "--log-events", "--environment", "3"});
    // Stops the test here on a refusal, since reading through an empty optional below is
    // undefined.
    ASSERT_TRUE(o);
    EXPECT_EQ(o->scene, "Gameplay");
    EXPECT_EQ(o->level, 3);
    EXPECT_EQ(o->bus, 5);
    EXPECT_EQ(o->environment, 3);
    EXPECT_EQ(o->mode, "free");
    EXPECT_EQ(o->dataDir, "d");
    EXPECT_TRUE(o->headless && o->autoplay && o->logEvents);
    EXPECT_DOUBLE_EQ(o->seconds, 12.5);
    EXPECT_EQ(o->frames, 600);
    EXPECT_EQ(o->screenshot, "s.png");
    EXPECT_EQ(o->width, 800);
    EXPECT_EQ(o->height, 600);
    EXPECT_EQ(o->quality, 0);
}

TEST(Options, BadFlagsAndValuesAreRefusedWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        // Text the error has to contain: the flag at fault, the rejected value or the expected
        // ending, so a refusal for some other reason does not pass.
        std::string mentions;
    };
    // Several values sit just past a limit: bus 5 and environment 3 are accepted above, 6 and 4
    // are refused here. "3x" checks that a leading digit is not enough, and "nan" that being
    // readable as a floating-point number is not either.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--level"}, "--level needs a value"},
        {{"--level", "0"}, "--level"},
        {{"--level", "11"}, "--level"},
        {{"--level", "3x"}, "3x"},
        {{"--bus", "6"}, "--bus"},
        {{"--environment", "0"}, "--environment"},
        {{"--environment", "4"}, "--environment"},
        {{"--mode", "arcade"}, "arcade"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--frames", "0"}, "--frames"},
        {{"--quality", "6"}, "--quality"},
        {{"--screenshot", "shot.jpg"}, ".png"},
        {{"--width", "10"}, "--width"},
        {{"--input"}, "--input"},
        {{"--input", ""}, "--input"},
        {{"--autoplay=robot"}, "robot"},
        {{"--autoplay="}, "--autoplay="},
    };
    for (const Case& c : cases) {
        // Labels a failure with its arguments, such as "--level 11"; the size check keeps a lone
        // flag from reading a second argument.
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        std::string err;
        EXPECT_FALSE(parse(c.args, &err));
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
        // Not even a trailing line break is allowed in the message.
        EXPECT_EQ(err.find('\n'), std::string::npos);
    }
}

TEST(Options, InputFileIsReadAndTheHelpShowsWhatALineSays) {
    // The test creates no run.jsonl, so parsing has to keep the name without needing the file.
    auto o = parse({"--input", "run.jsonl", "--headless"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->input, "run.jsonl");
    const std::string help = app::usageText();
    for (const char* part :
         {"--input FILE", "\"tap\"", "\"tap_xy\"", "\"key\"", "\"hold\"", "\"for\"", "\"pad\""})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

// --autoplay=human is an autoplay run with the limited driver; plain --autoplay keeps the
// built-in one.
TEST(Options, AutoplayHumanPicksTheLimitedDriver) {
    auto human = parse({"--autoplay=human"});
    ASSERT_TRUE(human);
    EXPECT_TRUE(human->autoplay && human->humanDriver);
    auto plain = parse({"--autoplay"});
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->autoplay);
    EXPECT_FALSE(plain->humanDriver);
    EXPECT_NE(app::usageText().find("--autoplay=human"), std::string::npos);
}

}  // namespace
