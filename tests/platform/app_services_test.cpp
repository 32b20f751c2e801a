// Links: only market://, https:// and http:// reach the opener; anything else is refused with
// a log line. The desktop opener starts its program directly, with the link as one argument.

#include "engine/core/app_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/link_opener.h"
#include "tests/support/headless_engine.h"

namespace {

// The base class supplies eng() and step(); the LinkOpener tests below need no engine and are
// plain TESTs.
class Links : public testing_support::HeadlessEngine {};

TEST_F(Links, OnlyTheThreeSchemesReachTheOpenerAndRefusalsAreLogged) {
    auto& app = eng().service<engine::AppServices>();
    std::vector<std::string> handed;
    // This stub records each link that gets through. It answers true, so a false from OpenURL
    // below comes from a refusal and not from an opener that failed.
    app.opener = [&](const std::string& url) {
        handed.push_back(url);
        return true;
    };
    std::vector<std::string> warnings;
    // The sink holds a reference to the local warnings list, so the previous sink has to be back
    // in place before the test ends.
    auto previous =
        engine::setLogSink([&](engine::LogLevel l, std::string_view, std::string_view m) {
            if (l == engine::LogLevel::Warn) warnings.emplace_back(m);
        });
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"market://details?id=com.example.bus", true},
        {"https://example.com/page", true},
        {"http://example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"HTTPS://example.com", false},      // schemes as written by the game, lower case
        {"https://", false},                 // nothing after the scheme
        {"https://example.com/a b", false},  // whitespace would split an argument list
        {"https://example.com/\n--help", false},
        {"", false},
        {" https://example.com", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Both lists grow across the cases, so each case is judged by the difference: an opened
        // link adds one entry to handed and no warning, a refused one adds no entry and one
        // warning.
        const size_t before = handed.size(), warned = warnings.size();
        EXPECT_EQ(app.OpenURL(c.url), c.opened);
        EXPECT_EQ(handed.size() - before, c.opened ? 1u : 0u);
        EXPECT_EQ(warnings.size() - warned, c.opened ? 0u : 1u);
    }
    engine::setLogSink(previous);
    // The service's own list matches what the opener received, in the same order, so refused links
    // are absent from it.
    EXPECT_EQ(app.openedLinks(), handed);

    app.Quit();
    EXPECT_TRUE(eng().quitRequested());
}

TEST(LinkOpener, StartsTheProgramWithoutAShellAndTheLinkAsOneArgument) {
    // A link full of shell syntax must arrive verbatim as a single argument.
    std::string tmpl = (std::filesystem::temp_directory_path() / "linkXXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and the path can be copied
    // only afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string dir = tmpl;
    const std::string script = std::string(dir) + "/opener", out = std::string(dir) + "/args";
    {
        std::ofstream f(script);
        // The script writes its argument count, then each argument, with a bar after each: one
        // argument abc gives 1|abc|. A link split at its space would give a higher count.
        f << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > " << out << "\n";
    }
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    const std::string link = "https://example.com/?a=1;touch $(pwd)/owned&b=`id`";
    ASSERT_TRUE(engine::openLinkWith(script, link));
    std::string got;
    // The child runs on after openLinkWith returns, so the file is opened afresh each round; until
    // it exists, got stays empty.
    for (int i = 0; i < 200 && got.empty(); ++i) {  // up to 2 s for the child to write
        usleep(10000);
        std::ifstream in(out);
        std::getline(in, got);
    }
    ASSERT_FALSE(got.empty()) << "the opener never ran";
    EXPECT_EQ(got, "1|" + link + "|");
    // A program that cannot be started is reported at once by the return value.
    EXPECT_FALSE(engine::openLinkWith(std::string(dir) + "/missing", link));
    std::remove(out.c_str());
    std::remove(script.c_str());
    rmdir(dir.c_str());
}

TEST_F(Links, AStoreLinkThatCannotBeOpenedStandsForItsWebPageAndIsLoggedOnce) {
    auto& app = eng().service<engine::AppServices>();
    // Each pair maps a link prefix to a web prefix, and the text after the prefix is carried over.
    // A link that matches no prefix gives an empty string.
    app.addLinkFallback("market://details?id=", "https://store.example/apps?id=");
    app.addLinkFallback("market://search?q=pub:", "https://store.example/search?q=pub:");
    EXPECT_EQ(app.fallbackFor("market://details?id=com.a.b"),
              "https://store.example/apps?id=com.a.b");
    EXPECT_EQ(app.fallbackFor("market://search?q=pub:Me"), "https://store.example/search?q=pub:Me");
    EXPECT_EQ(app.fallbackFor("https://example.com"), "");
    EXPECT_EQ(app.fallbackFor("market://details?id="), "") << "no identifier, no page";

    std::vector<std::string> warnings;
    auto previous =
        engine::setLogSink([&](engine::LogLevel l, std::string_view, std::string_view m) {
            if (l == engine::LogLevel::Warn) warnings.emplace_back(m);
        });
    // An opener that cannot even start, then one that gives up later in the background.
    app.opener = [](const std::string&) { return false; };
    EXPECT_FALSE(app.OpenURL("market://details?id=com.a.b"));
    EXPECT_FALSE(app.OpenURL("market://details?id=com.a.b"));
    ASSERT_EQ(warnings.size(), 1u) << "reported once however often it is pressed";
    EXPECT_NE(warnings[0].find("https://store.example/apps?id=com.a.b"), std::string::npos);
    std::vector<std::string> givenUp = {"market://search?q=pub:Me"};
    app.opener = [](const std::string&) { return true; };
    // The exchange hands the list over once and leaves it empty, so later calls report nothing
    // until the test refills it.
    app.collectUnopened = [&] { return std::exchange(givenUp, {}); };
    EXPECT_TRUE(app.OpenURL("market://search?q=pub:Me"));
    step();
    step();
    EXPECT_EQ(warnings.size(), 2u);
    // The same link given up again adds no warning: the total stays at 2, so the once-only rule
    // also covers failures that arrive late.
    givenUp = {"market://search?q=pub:Me"};
    step();
    EXPECT_EQ(warnings.size(), 2u);
    engine::setLogSink(previous);
}

TEST(LinkOpener, AChainTriesTheNextLinkWhenTheHandlerFailsAndKeepsOneThatFailsThroughout) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "chainXXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string dir = tmpl, script = dir + "/opener", out = dir + "/opened";
    {
        // Like a desktop with no handler for market:// links and a browser for the web.
        std::ofstream f(script);
        f << "#!/bin/sh\ncase \"$1\" in market://*) exit 4;; esac\n"
          << "[ \"$1\" = https://never ] && exit 3\nprintf '%s\\n' \"$1\" >> " << out << "\n";
    }
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    // The list of unopened links outlives a single call, so leftovers from earlier tests are
    // dropped first.
    engine::takeUnopenedLinks();
    ASSERT_TRUE(engine::openLinkChain(script, {"market://details?id=x", "https://web/x"}));
    // An empty second link means there is nothing further to try. The script would accept an empty
    // argument, so y turning up as unopened shows that it was not run with one.
    ASSERT_TRUE(engine::openLinkChain(script, {"market://details?id=y", ""}));
    ASSERT_TRUE(engine::openLinkChain(script, {"market://details?id=z", "https://never"}));
    std::vector<std::string> unopened;
    for (int i = 0; i < 300 && unopened.size() < 2; ++i) {  // up to 3 s for the children
        usleep(10000);
        for (std::string& u : engine::takeUnopenedLinks()) unopened.push_back(std::move(u));
    }
    std::sort(unopened.begin(), unopened.end());
    EXPECT_EQ(unopened,
              (std::vector<std::string>{"market://details?id=y", "market://details?id=z"}));
    std::ifstream in(out);
    std::string opened;
    std::getline(in, opened);
    EXPECT_EQ(opened, "https://web/x");
    EXPECT_FALSE(engine::openLinkChain(dir + "/missing", {"https://web/x"}));
    std::filesystem::remove_all(dir);
}

}  // namespace
