// Geometry of images and texts as the renderer receives it.

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "engine/ui/font_atlas.h"
#include "tests/ui/ui_fixture.h"

using engine::Image;
using engine::UiDrawList;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

// Measures the triangles that draw() returns, so tests can compare covered area and extent with
// figures worked out by hand.
class Graphics : public testing_support::UiFixture {
protected:
    /// Sum of the triangles' areas, window pixels.
    static float area(const UiDrawList& l) {
        float a = 0;
        for (size_t i = 0; i + 2 < l.indices.size(); i += 3) {
            const Vec2 p = l.vertices[l.indices[i]].position,
                       q = l.vertices[l.indices[i + 1]].position,
                       r = l.vertices[l.indices[i + 2]].position;
            // Half the cross product of two edges. With y pointing down, (0,0), (1,0), (1,1) gives
            // +0.5, so positive means clockwise on screen. Overlapping triangles count twice, so
            // the sum equals the covered area only when the pieces do not overlap.
            const float signedArea = ((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
            EXPECT_GE(signedArea, 0.0f) << "every triangle wound the same way";
            a += std::fabs(signedArea);
        }
        return a;
    }
    // Starts inside out, so the first point sets both corners. A list without indices leaves it
    // that way, with lo above hi.
    struct Box {
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    };
    static Box bounds(const UiDrawList& l) {
        Box b;
        // Goes through the indices, so a vertex that no triangle uses does not widen the box.
        for (uint32_t i : l.indices) {
            b.lo = glm::min(b.lo, l.vertices[i].position);
            b.hi = glm::max(b.hi, l.vertices[i].position);
        }
        return b;
    }
};

TEST_F(Graphics, FillAmountsCoverTheExpectedShare) {
    // A 200x100 gauge whose window rect is x 540..740, y 310..410 (centre 640, 360).
    struct Case {
        const char* name;
        Image::FillMethod method;
        // In the cases below, 0 is left or bottom and 1 is right or top for the straight fills.
        // For the radial ones 0 is the bottom and 2 the top.
        int origin;
        bool clockwise;
        float amount;
        float share;  ///< of the rect's area
        Box box;      ///< window pixels the fill stays in
    };
    using M = Image::FillMethod;
    // The expected radial figures take angles on a square that is then stretched to the rect,
    // which is why an eighth ends exactly at the corner. For 0.6, the 36 degrees past the bottom
    // reach 50 * tan36 * 2, about 72.7 pixels, left of centre, to x 567.3. That triangle adds
    // about 0.091 to the half, giving a share of 0.591.
    const float tan36 = std::tan(glm::radians(36.0f));
    // Straight fills cut the rect in proportion: 0.3 of 200 wide is 60, so x runs 540 to 600. A
    // quarter of 100 high is 25, and since y grows downwards a fill from the bottom starts at 385.
    const Case cases[] = {
        {"horizontal from left", M::Horizontal, 0, true, 0.3f, 0.3f, {{540, 310}, {600, 410}}},
        {"horizontal from right", M::Horizontal, 1, true, 0.3f, 0.3f, {{680, 310}, {740, 410}}},
        {"vertical from bottom", M::Vertical, 0, true, 0.25f, 0.25f, {{540, 385}, {740, 410}}},
        {"vertical from top", M::Vertical, 1, true, 0.25f, 0.25f, {{540, 310}, {740, 335}}},
        {"radial eighth from top reaches the corner",
         M::Radial360,
         2,
         true,
         0.125f,
         0.125f,
         {{640, 310}, {740, 360}}},
        {"radial quarter from top, clockwise",
         M::Radial360,
         2,
         true,
         0.25f,
         0.25f,
         {{640, 310}, {740, 360}}},
        {"radial quarter from top, anticlockwise",
         M::Radial360,
         2,
         false,
         0.25f,
         0.25f,
         {{540, 310}, {640, 360}}},
        {"radial quarter from bottom, clockwise",
         M::Radial360,
         0,
         true,
         0.25f,
         0.25f,
         {{540, 360}, {640, 410}}},
        // 216 degrees from the top: the right half and 36 degrees past the bottom.
        {"radial 0.6 from top",
         M::Radial360,
         2,
         true,
         0.6f,
         0.5f + 0.5f * tan36 / 4.0f,
         {{640 - 50 * tan36 * 2, 310}, {740, 410}}},
        {"radial full", M::Radial360, 1, true, 1.0f, 1.0f, {{540, 310}, {740, 410}}},
    };
    engine::Canvas& hud = ui::makeCanvas(scene(), "HUD");
    Image& gauge = ui::makeImage(hud, "Gauge", ui::Layout::centered({0, 0}, {200, 100}));
    gauge.type = Image::Type::Filled;
    // One image serves all cases, so each case sets all four fill properties and inherits nothing
    // from the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gauge.fillMethod = c.method;
        gauge.fillOrigin = c.origin;
        gauge.fillClockwise = c.clockwise;
        gauge.fillAmount = c.amount;
        const UiDrawList l = draw();
        EXPECT_NEAR(area(l) / (200 * 100), c.share, 1e-3f);
        const Box b = bounds(l);
        // The box must match on all four sides, so a fill that stops short fails as well as one
        // that spills over.
        EXPECT_NEAR(b.lo.x, c.box.lo.x, 0.05f);
        EXPECT_NEAR(b.lo.y, c.box.lo.y, 0.05f);
        EXPECT_NEAR(b.hi.x, c.box.hi.x, 0.05f);
        EXPECT_NEAR(b.hi.y, c.box.hi.y, 0.05f);
    }
    {
        SCOPED_TRACE("mirrored gauge sweeps the other way on screen");
        // Mirroring about the centre moves the quarter from x 640..740 to 540..640. It would also
        // reverse the winding, yet area() still expects every triangle to be clockwise.
        gauge.transform().setLocalScale({-1, 1, 1});
        gauge.fillOrigin = 2;
        gauge.fillClockwise = true;
        gauge.fillAmount = 0.25f;
        const UiDrawList l = draw();
        EXPECT_NEAR(area(l) / (200 * 100), 0.25f, 1e-3f);
        EXPECT_NEAR(bounds(l).lo.x, 540, 0.05f);
        EXPECT_NEAR(bounds(l).hi.x, 640, 0.05f);
        gauge.transform().setLocalScale({1, 1, 1});
    }
    gauge.fillAmount = 0;
    EXPECT_TRUE(draw().indices.empty()) << "an empty gauge draws nothing";
}

TEST_F(Graphics, SlicedPanelKeepsItsCornersAtAnySize) {
    engine::Canvas& hud = ui::makeCanvas(scene(), "HUD");
    const engine::Sprite panel = eng().service<engine::UiSprites>().roundedRect(16);
    ui::makeImage(hud, "Panel", ui::Layout::centered({0, 0}, {400, 100}), panel);
    const UiDrawList l = draw();
    // Nine pieces of four vertices each make 36. This has to be an assertion, because the corner
    // is read by index below.
    ASSERT_EQ(l.vertices.size(), 9u * 4u);
    // The bottom-left corner piece is the border's size in pixels, whatever the panel's size.
    const Vec2 lo = l.vertices[0].position, hi = l.vertices[2].position;
    EXPECT_NEAR(hi.x - lo.x, panel.border.x, 1e-3f);
    // The first vertex is the lower one and y grows downwards, so the subtraction is the other way
    // round from x.
    EXPECT_NEAR(lo.y - hi.y, panel.border.y, 1e-3f);
    EXPECT_NEAR(area(l), 400 * 100, 0.5f) << "the nine pieces tile the rect";
}

class TextLayout : public Graphics {
protected:
    void SetUp() override {
        Graphics::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no layout test runs
        // without its fonts. The base SetUp comes first because the service is read from the
        // engine.
        ASSERT_TRUE(eng().service<engine::FontAtlas>().ready())
            << "the DejaVu fonts must be installed";
    }
};

TEST_F(TextLayout, GlyphsStayInsideTheRectForEveryAlignment) {
    engine::Canvas& hud = ui::makeCanvas(scene(), "HUD");
    // Rect x 490..790, y 300..420 in window pixels.
    engine::Text& t =
        ui::makeText(hud, "Objective", ui::Layout::centered({0, 0}, {300, 120}),
                     "Drive to every bus stop and reach the finish before the time runs out", 24);
    for (int a = 0; a < 9; ++a) {
        SCOPED_TRACE(a);
        // The cast relies on the anchors being numbered left to right, then top to bottom. Value 5
        // gives column 2 and row 1, the right edge at middle height.
        t.alignment = engine::TextAnchor(a);
        const UiDrawList l = draw();
        ASSERT_FALSE(l.indices.empty());
        const Box b = bounds(l);
        EXPECT_GE(b.lo.x, 490 - 0.5f);
        EXPECT_LE(b.hi.x, 790 + 0.5f);
        EXPECT_GE(b.lo.y, 300 - 0.5f);
        EXPECT_LE(b.hi.y, 420 + 0.5f);
        std::set<int> rows;
        // Heights are rounded to whole pixels, so glyph edges that differ by a fraction count as
        // one row.
        for (const auto& v : l.vertices) rows.insert(int(std::lround(v.position.y)));
        EXPECT_GT(rows.size(), 4u) << "the sentence wraps onto several lines";
        const int col = a % 3, row = a / 3;
        // Only the outer columns and rows are held close to an edge, with some slack for the space
        // around a glyph. Centred text is only checked to stay inside the rect.
        if (col == 0) {
            EXPECT_LT(b.lo.x, 490 + 10);
        }
        if (col == 2) {
            EXPECT_GT(b.hi.x, 790 - 10);
        }
        if (row == 0) {
            EXPECT_LT(b.lo.y, 300 + 12);
        }
        if (row == 2) {
            EXPECT_GT(b.hi.y, 420 - 12);
        }
    }
}

TEST_F(TextLayout, BakedPairsKeepTheirKerningAtEverySizeAndFace) {
    // The font files are let go once baked: the pairs that kern must still pull together,
    // in proportion to the size, and pairs that do not (or that were never baked) stay apart.
    const engine::FontAtlas& atlas = eng().service<engine::FontAtlas>();
    for (engine::FontStyle style : {engine::FontStyle::Regular, engine::FontStyle::Bold})
        for (int size = 0; size < int(engine::FontAtlas::kBakeSizes.size()); ++size) {
            SCOPED_TRACE(testing::Message() << "style " << int(style) << " size " << size);
            // kerning() takes the index of a baked size, while the limits below scale with the
            // size itself. At 50 pixels a pair must pull together by more than 1 and less than 15.
            const float px = engine::FontAtlas::kBakeSizes[size_t(size)];
            for (auto [a, b] : {std::pair{'A', 'V'}, {'T', 'o'}, {'L', 'T'}}) {
                const float k = atlas.kerning(style, size, uint32_t(a), uint32_t(b));
                EXPECT_LT(k, -0.02f * px) << a << b;
                EXPECT_GT(k, -0.3f * px) << a << b;
            }
            EXPECT_EQ(atlas.kerning(style, size, 'l', 'l'), 0.0f);
            EXPECT_EQ(atlas.kerning(style, size, 'A', 0x4E00), 0.0f);
        }
    const engine::FontStyle r = engine::FontStyle::Regular;
    // The factor 4 holds only while the baked size at index 2 is four times the one at index 0, so
    // a change to kBakeSizes must be matched here.
    EXPECT_NEAR(atlas.kerning(r, 2, 'A', 'V'), 4 * atlas.kerning(r, 0, 'A', 'V'), 1e-3f);
}

TEST_F(TextLayout, BestFitShrinksTextThatWouldOverflow) {
    engine::Canvas& hud = ui::makeCanvas(scene(), "HUD");
    engine::Text& t =
        ui::makeText(hud, "Cash", ui::Layout::centered({0, 0}, {120, 40}), "You Done Nice Job", 40);
    // Without wrapping, a smaller size is the only way left to fit the width.
    t.wrap = false;
    t.bestFit = true;
    t.minSize = 6;
    std::vector<engine::Text::Quad> quads;
    // Lays the text out directly in a 120x40 rect around the origin to learn the size chosen. The
    // drawn text is then checked in window pixels, where the same rect spans x 580 to 700.
    const float used = t.layout({-60, -20}, {60, 20}, 1.0f, quads);
    EXPECT_LT(used, 40.0f);
    EXPECT_GE(used, t.minSize);
    const Box b = bounds(draw());
    EXPECT_GE(b.lo.x, 580 - 0.5f);
    EXPECT_LE(b.hi.x, 700 + 0.5f);
}

TEST_F(TextLayout, BestFitShrinksAWrappedWordBeforeSplittingIt) {
    // A dialog button's label may wrap, but a single word too wide for the button is made
    // smaller, not cut into two lines.
    engine::Canvas& hud = ui::makeCanvas(scene(), "HUD");
    engine::Text& t =
        ui::makeText(hud, "Label", ui::Layout::centered({0, 0}, {112, 64}), "RESTART", 34);
    t.fontStyle = engine::FontStyle::Bold;
    t.wrap = true;
    t.bestFit = true;
    t.minSize = 12;
    std::vector<engine::Text::Quad> quads;
    const float used = t.layout({-56, -32}, {56, 32}, 1.0f, quads);
    EXPECT_LT(used, 34.0f);
    // One quad for each letter of the word; the loop below needs at least one for front().
    ASSERT_EQ(quads.size(), 7u);
    for (const auto& q : quads) {
        // All the letters are capitals, so their tops nearly agree, whereas a letter pushed to a
        // second line would sit a whole line lower.
        EXPECT_NEAR(q.lo.y, quads.front().lo.y, 2.0f) << "all on one line";
        EXPECT_GE(q.lo.x, -56.5f);
        EXPECT_LE(q.hi.x, 56.5f);
    }
}

TEST_F(TextLayout, DecodesUtf8AndOutlinesUnderneath) {
    engine::Canvas& hud = ui::makeCanvas(scene(), "HUD");
    engine::Text& t =
        ui::makeText(hud, "Label", ui::Layout::centered({0, 0}, {400, 60}), "Größe ★", 30);
    std::vector<engine::Text::Quad> quads;
    t.layout({-200, -30}, {200, 30}, 1.0f, quads);
    // The string has seven code points, one of them the space. Its UTF-8 form is 11 bytes, so
    // reading byte by byte would give a different count.
    EXPECT_EQ(quads.size(), 6u) << "one glyph per code point, none for the space";
    t.outline = true;
    const UiDrawList l = draw();
    // Nine layers of six glyphs with four vertices each make 216. Later triangles paint over
    // earlier ones, so the outline colour must come first and the text colour last.
    EXPECT_EQ(l.vertices.size(), 9u * 6u * 4u) << "eight outline copies, then the text";
    EXPECT_EQ(l.vertices.front().color, t.outlineColor);
    EXPECT_EQ(l.vertices.back().color, t.color);
}

}  // namespace
