// The processor's stretch of a scene image to the output, with the HUD image laid over it:
// it must give what GL's bilinear stretch and "hud + scene * (1 - alpha)" give, to rounding.

#include "engine/render/stretch_compose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using Image = std::vector<uint8_t>;

Image noise(int w, int h, std::mt19937& rng, bool premultiplied) {
    Image px(size_t(w) * size_t(h) * 4);
    std::uniform_int_distribution<int> byte(0, 255);
    for (size_t i = 0; i < px.size(); i += 4) {
        const int a = premultiplied ? std::array{0, 0, 255, byte(rng)}[size_t(byte(rng) % 4)] : 255;
        for (int c = 0; c < 3; ++c)
            px[i + size_t(c)] = uint8_t(premultiplied ? byte(rng) * a / 255 : byte(rng));
        px[i + 3] = uint8_t(a);
    }
    return px;
}

// GL's bilinear sampling at texel centres with clamped edges, then the HUD over it, in floats.
float expected(const Image& src, int sw, int sh, const Image* hud, int ow, int oh, int x, int y,
               int c) {
    auto texel = [&](int tx, int ty) {
        tx = std::clamp(tx, 0, sw - 1), ty = std::clamp(ty, 0, sh - 1);
        return float(src[(size_t(ty) * size_t(sw) + size_t(tx)) * 4 + size_t(c)]);
    };
    const float u = (float(x) + 0.5f) * float(sw) / float(ow) - 0.5f;
    const float v = (float(y) + 0.5f) * float(sh) / float(oh) - 0.5f;
    const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
    const float fx = u - float(x0), fy = v - float(y0);
    const float top = texel(x0, y0) * (1 - fx) + texel(x0 + 1, y0) * fx;
    const float bottom = texel(x0, y0 + 1) * (1 - fx) + texel(x0 + 1, y0 + 1) * fx;
    const float scene = top * (1 - fy) + bottom * fy;
    if (!hud) return scene;
    const size_t p = (size_t(y) * size_t(ow) + size_t(x)) * 4;
    return float((*hud)[p + size_t(c)]) + scene * (1 - float((*hud)[p + 3]) / 255.0f);
}

TEST(StretchCompose, MatchesGlsBilinearStretchAndTheHudOverIt) {
    const struct {
        int sw, sh, ow, oh;
    } cases[] = {
        {16, 9, 32, 18},   // half size, the default quality's
        {20, 11, 32, 18},  // five eighths: taps that do not repeat
        {24, 14, 32, 18},  // three quarters
        {32, 18, 32, 18},  // the same size: a copy
        {1, 1, 8, 5},      // one texel everywhere
        {7, 3, 9, 40},     // stretched one way, narrow rows
    };
    std::mt19937 rng(7);
    for (const auto& k : cases) {
        for (bool withHud : {false, true}) {
            SCOPED_TRACE(testing::Message() << k.sw << "x" << k.sh << " to " << k.ow << "x" << k.oh
                                            << (withHud ? " under a HUD" : ""));
            const Image src = noise(k.sw, k.sh, rng, false);
            const Image hud = noise(k.ow, k.oh, rng, true);
            Image out(size_t(k.ow) * size_t(k.oh) * 4);
            engine::StretchCompose compose;
            compose.prepare(k.sw, k.sh, k.ow, k.oh);
            compose.run(src.data(), withHud ? hud.data() : nullptr, out.data(), 1);
            int worst = 0;
            for (int y = 0; y < k.oh; ++y)
                for (int x = 0; x < k.ow; ++x)
                    for (int c = 0; c < 4; ++c) {
                        const float want = expected(src, k.sw, k.sh, withHud ? &hud : nullptr, k.ow,
                                                    k.oh, x, y, c);
                        const int got = out[(size_t(y) * size_t(k.ow) + size_t(x)) * 4 + size_t(c)];
                        worst = std::max(worst, int(std::ceil(std::fabs(float(got) - want))));
                    }
            // Weights in 256ths and two roundings: a step or two of 255 at most.
            EXPECT_LE(worst, 2);
        }
    }
}

TEST(StretchCompose, RowsSharedAmongThreadsOrLaidOutForAWindowHoldTheSamePixels) {
    std::mt19937 rng(11);
    const int sw = 64, sh = 37, ow = 101, oh = 75;
    const Image src = noise(sw, sh, rng, false), hud = noise(ow, oh, rng, true);
    engine::StretchCompose compose;
    compose.prepare(sw, sh, ow, oh);
    Image one(size_t(ow) * size_t(oh) * 4), several(one.size(), 0);
    compose.run(src.data(), hud.data(), one.data(), 1);
    compose.run(src.data(), hud.data(), several.data(), 3);
    EXPECT_EQ(one, several);
    // Laid out for a window: top row first, blue before red; the same pixels otherwise.
    Image flipped(one.size());
    compose.run(src.data(), hud.data(), flipped.data(), 2, {true, true});
    int moved = 0;
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
            const uint8_t* a = &one[(size_t(y) * ow + size_t(x)) * 4];
            const uint8_t* b = &flipped[(size_t(oh - 1 - y) * ow + size_t(x)) * 4];
            moved += a[0] != b[2] || a[1] != b[1] || a[2] != b[0] || a[3] != b[3];
        }
    EXPECT_EQ(moved, 0);
    // Sizes changed: the tables follow.
    compose.prepare(sw / 2, sh / 2, ow, oh);
    Image smaller(one.size());
    compose.run(src.data(), nullptr, smaller.data(), 2);
    EXPECT_NE(smaller, one);
}

}  // namespace
