// The environment files: the shipped three load, named as the selection's buttons, each with a
// road that stands apart from the ground beside it; a broken file is refused naming its field in
// one line.

#include "scenes/environment_look.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "tests/support/content_edits.h"
#include "tests/support/shipped_content.h"

using nlohmann::json;

namespace {

// Weighs the channels by the Rec. 709 factors, which add up to 1, so a grey of 0.5 gives 0.5 and
// white gives 1. Alpha is ignored.
float luminance(const engine::Vec4& c) {
    return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
}

TEST(EnvironmentFile, ShippedEnvironmentsAreTheSelectionsChoicesWithARoadApartFromTheGround) {
    const auto all = game::loadAllEnvironments(testing_support::assetsDir() + "/environments");
    ASSERT_TRUE(all.ok()) << all.error.message();
    // Fatal on a mismatch, since the loop indexes titles by position and the canyon checks read
    // entries 1 and 2 directly. A further environment needs its title added to the array too.
    ASSERT_EQ(all.value->size(), size_t(game::kEnvironmentCount));
    const char* titles[] = {"MOUNTAIN PASS", "PINE FOREST", "DRY CANYON"};
    for (size_t i = 0; i < all.value->size(); ++i) {
        const game::EnvironmentLook& e = (*all.value)[i];
        SCOPED_TRACE(e.title);
        EXPECT_EQ(e.title, titles[i]);
        // Compares the midpoints of the dark and light tones, in either direction: road 0.40
        // against cover 0.25 passes with 0.15, while 0.40 against 0.32 fails with 0.08.
        const float road = 0.5f * (luminance(e.roadDark) + luminance(e.roadLight));
        const float cover = 0.5f * (luminance(e.grassDark) + luminance(e.grassLight));
        EXPECT_GT(std::fabs(road - cover), 0.1f) << "the road reads against the verge";
    }
    // The canyon is not the forest in other words: its own trees and earth.
    EXPECT_NE((*all.value)[2].trees, (*all.value)[1].trees);
    // More red than green in the light ground tone makes it earth rather than grass.
    EXPECT_GT((*all.value)[2].grassLight.x, (*all.value)[2].grassLight.y);
}

TEST(EnvironmentFile, BrokenFilesAreRefusedNamingTheFieldInOneLine) {
    // Each row gives a label, the JSON pointer to edit, the new value, the field as the message
    // spells it and part of the reason. Array steps change form: /roadColors/1/0 is reported as
    // roadColors[1][0]. The two nullptr rows expect the complaint for an absent entry.
    const testing_support::BrokenField cases[] = {
        {"misspelt field", "/grassColours", json::array(), "grassColours", "unknown field"},
        {"no title", "/title", nullptr, "title", "missing"},
        {"number past the choices", "/environment", 4, "environment", "between 1 and 3"},
        {"ground brighter than white", "/roadColors/1/0", 1.2, "roadColors[1][0]", "from 0 to 1"},
        {"one colour where two are due", "/leafColors/1", nullptr, "leafColors",
         "expected 2 colours"},
        {"a sky too bright even for a tint", "/skyTint/2", 2.5, "skyTint[2]", "from 0 to 2"},
        {"a tree nobody draws", "/trees", "palm", "trees", "not one of pine, broadleaf, scrub"},
        {"another tree nobody draws", "/otherTrees", "palm", "otherTrees", "not one of pine"},
        {"more than all the trees", "/otherTreeShare", 1.5, "otherTreeShare", "between 0 and 1"},
        {"rock on the flat", "/rockSlope", 0, "rockSlope", "between 0 and 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts again from the shipped document for each case, so one row's edit cannot cause the
        // next row's refusal.
        const json doc = testing_support::edited(
            testing_support::shippedJson("environments/environment03.json"), c.pointer, c.value);
        const auto result = game::parseEnvironmentLook(doc.dump(1), "environment03.json");
        testing_support::expectRefusal(result.error, "environment03.json", c.field, c.reason);
    }
}

TEST(EnvironmentFile, FieldsLeftOutKeepTheDefaultLook) {
    const auto e = game::parseEnvironmentLook(R"({"environment": 2, "title": "PLAIN"})", "e.json");
    ASSERT_TRUE(e.ok()) << e.error.message();
    // Comparing with a default-constructed look lets the default grass colour change without
    // touching this test; the tree kind and sky tint are pinned to literal values.
    const game::EnvironmentLook standard;
    EXPECT_EQ(e.value->grassLight, standard.grassLight);
    EXPECT_EQ(e.value->trees, game::TreeKind::Pine);
    EXPECT_EQ(e.value->skyTint, engine::Vec4(1));
}

}  // namespace
