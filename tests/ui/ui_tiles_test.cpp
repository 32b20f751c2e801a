// The UI's tiles: which ones change between two frames' draw lists, and the rectangles and
// runs a renderer draws from them.

#include "engine/ui/ui_tiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

#include "tests/support/ui_quad.h"

namespace {

using engine::PixelRect;
using engine::UiDrawList;
using engine::UiTiles;
using engine::Vec4;

constexpr int kW = 200, kH = 100, kT = UiTiles::kTile;

void quad(UiDrawList& l, float x0, float y0, float x1, float y1, Vec4 color = Vec4(1)) {
    testing_support::addUiQuad(l, x0, y0, x1, y1, color);
}

// A wide band across the top and a small square below it.
UiDrawList twoQuads(float squareX = 40) {
    UiDrawList l;
    quad(l, 0, 0, 200, 30);
    quad(l, squareX, 60, squareX + 10, 70);
    return l;
}

// The tiles the rectangles cover, as (column, row), each once.
std::set<std::pair<int, int>> tilesOf(const std::vector<PixelRect>& rects) {
    std::set<std::pair<int, int>> out;
    for (const PixelRect& r : rects)
        for (int y = r.y; y < r.y + r.h; y += kT)
            for (int x = r.x; x < r.x + r.w; x += kT) {
                EXPECT_TRUE(out.insert({x / kT, y / kT}).second) << "tile covered twice";
            }
    return out;
}

TEST(UiTiles, OnlyTheTilesACommandTouchedBeforeOrNowChange) {
    const struct {
        const char* name;
        std::function<void(UiDrawList&, std::vector<uint64_t>&)> edit;
        std::set<std::pair<int, int>> changed;
    } cases[] = {
        {"nothing", [](UiDrawList&, std::vector<uint64_t>&) {}, {}},
        // The square at x 40..50 (column 1) moves to 130..140 (column 4).
        {"square moved",
         [](UiDrawList& l, std::vector<uint64_t>&) { l = twoQuads(130); },
         {{1, 1}, {4, 1}, {1, 2}, {4, 2}}},
        {"square recoloured",
         [](UiDrawList& l, std::vector<uint64_t>&) {
             for (int v = 4; v < 8; ++v) l.vertices[size_t(v)].color = {1, 0, 0, 1};
         },
         {{1, 1}, {1, 2}}},
        {"square's picture changed",
         [](UiDrawList&, std::vector<uint64_t>& keys) { keys[1] = 99; },
         {{1, 1}, {1, 2}}},
        {"band clipped",
         [](UiDrawList& l, std::vector<uint64_t>&) {
             l.commands[0].clip = {0, 0, 50, 100};
         },
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
        // The same vertices numbered differently are the same picture.
        {"vertices renumbered",
         [](UiDrawList& l, std::vector<uint64_t>&) {
             std::swap(l.vertices[4], l.vertices[5]);
             for (size_t i = 6; i < 12; ++i)
                 l.indices[i] = l.indices[i] == 4 ? 5 : l.indices[i] == 5 ? 4 : l.indices[i];
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiTiles tiles;
        UiDrawList list = twoQuads();
        std::vector<uint64_t> keys{7, 7};
        tiles.update(list, kW, kH, keys);
        EXPECT_EQ(tiles.changedTiles(), 7 * 4) << "the first frame changes every tile";
        c.edit(list, keys);
        tiles.update(list, kW, kH, keys);
        const auto rects = tiles.changedRects();
        EXPECT_EQ(tilesOf(rects), c.changed);
        EXPECT_EQ(tiles.changedTiles(), int(c.changed.size()));
    }
}

TEST(UiTiles, OrderOfOverlappingCommandsMatters) {
    UiTiles tiles;
    UiDrawList list;
    quad(list, 0, 0, 20, 20, {1, 0, 0, 1});
    quad(list, 10, 10, 30, 30, {0, 0, 1, 1});
    tiles.update(list, kW, kH, {0, 0});
    std::swap(list.commands[0], list.commands[1]);
    tiles.update(list, kW, kH, {0, 0});
    EXPECT_EQ(tilesOf(tiles.changedRects()), (std::set<std::pair<int, int>>{{0, 0}}));
}

TEST(UiTiles, ResizeOrResetChangesEveryTileAndBrokenCommandsDrawNothing) {
    UiTiles tiles;
    UiDrawList list = twoQuads();
    // An index past the vertices and an empty command: neither touches a tile.
    list.indices.push_back(999);
    list.commands.push_back({nullptr, uint32_t(list.indices.size() - 1), 1});
    list.commands.push_back({nullptr, 0, 0});
    tiles.update(list, kW, kH, {});
    EXPECT_TRUE(tiles.commandRects()[2].empty());
    EXPECT_TRUE(tiles.commandRects()[3].empty());
    EXPECT_EQ(tiles.commandRects()[1], (PixelRect{40, 60, 10, 10}));
    EXPECT_EQ(tiles.inkedTiles(), 7 + 2);

    tiles.update(list, kW, kH, {});
    EXPECT_EQ(tiles.changedTiles(), 0);
    tiles.update(list, kW + 1, kH, {});
    EXPECT_EQ(tiles.changedTiles(), 7 * 4);
    tiles.reset();
    tiles.update(list, kW + 1, kH, {});
    EXPECT_EQ(tiles.changedTiles(), 7 * 4);
}

TEST(UiTiles, RunsCoverTheWindowOnceAndChangedRectsMergeNeighbours) {
    UiTiles tiles;
    const UiDrawList list = twoQuads();
    tiles.update(list, kW, kH, {});
    std::vector<PixelRect> inked, bare;
    tiles.runs(inked, bare);
    // The band's row is one run; the square's two tiles are one each, with bare runs beside.
    const auto inkedTiles = tilesOf(inked);
    EXPECT_EQ(inkedTiles.size(), size_t(tiles.inkedTiles()));
    EXPECT_EQ(inked.front(), (PixelRect{0, 0, kW, kT}));
    std::vector<PixelRect> all = inked;
    all.insert(all.end(), bare.begin(), bare.end());
    EXPECT_EQ(tilesOf(all).size(), size_t(7 * 4));
    long long area = 0;
    for (const PixelRect& r : all) area += (long long)r.w * r.h;
    EXPECT_EQ(area, (long long)kW * kH) << "the last column and row are cut to the window";
    // Every tile changed on the first frame: one rectangle, the whole window.
    EXPECT_EQ(tiles.changedRects(), (std::vector<PixelRect>{{0, 0, kW, kH}}));
}

}  // namespace
