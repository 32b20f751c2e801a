/*
 * Stretches an RGBA8 image bilinearly in two passes and composites a premultiplied HUD over it.
 * prepare() must come first: it builds per-column and per-row tables of texel pairs and weights.
 * rows() filters source rows to the output width, then blendRows() mixes two of them, adds the HUD
 * and writes the output row. run() splits the output into bands, each a separate rows() call. SSE2
 * and scalar paths use the same integer arithmetic, so their results agree.
 */
#include "engine/render/stretch_compose.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/job_queue.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

// With src 2 and dst 4, `at` runs -0.25, 0.25, 0.75, 1.25. The first and last outputs clamp both
// indices to one edge texel; the middle two blend texels 0 and 1 with weights 64 and 192.
void StretchCompose::taps(std::vector<Tap>& out, int src, int dst) {
    out.resize(size_t(dst));
    const double step = double(src) / double(dst);
    for (int i = 0; i < dst; ++i) {
        // The output texel's centre in source texels, less half a texel: between the two
        // centres it falls between.
        const double at = (i + 0.5) * step - 0.5;
        const double lo = std::floor(at);
        Tap& t = out[size_t(i)];
        t.i0 = std::clamp(int(lo), 0, src - 1);
        t.i1 = std::clamp(int(lo) + 1, 0, src - 1);
        t.w = at <= 0 ? 0 : uint32_t(std::lround((at - lo) * 256.0));
        // A fraction just under 1 rounds up to 256; taking the second texel alone says the same
        // and keeps w within 0..255.
        if (t.w >= 256) t = {t.i1, t.i1, 0};
    }
}

void StretchCompose::prepare(int srcW, int srcH, int outW, int outH) {
    if (srcW == sw_ && srcH == sh_ && outW == ow_ && outH == oh_) return;
    sw_ = std::max(0, srcW), sh_ = std::max(0, srcH), ow_ = std::max(0, outW),
    oh_ = std::max(0, outH);
    // An empty source leaves nothing to sample, and the clamp in taps() would have an upper bound
    // of -1. Zero output sizes keep its loop from running and make rows() return early.
    if (sw_ == 0 || sh_ == 0) ow_ = oh_ = 0;
    taps(xs_, sw_, ow_);
    taps(ys_, sh_, oh_);
    columnWeights_.resize(xs_.size() * 4);
    // Four copies per column let one load of eight weights cover two whole pixels.
    for (size_t i = 0; i < columnWeights_.size(); ++i) columnWeights_[i] = uint16_t(xs_[i / 4].w);
}

namespace {

// Two source texels blended, the second with weight w in 256ths, rounded: two channels at a
// time in the halves of a 32-bit word.
inline uint32_t blend(uint32_t a, uint32_t b, uint32_t w) {
    // Each half peaks at 255 * 256 + 128 = 65408, so nothing carries into the neighbouring
    // channel. For 100 and 200 with w 64, (19200 + 12800 + 128) >> 8 gives 125.
    const uint32_t rb = ((a & 0x00ff00ffu) * (256 - w) + (b & 0x00ff00ffu) * w + 0x00800080u) >> 8;
    const uint32_t ga =
        (((a >> 8) & 0x00ff00ffu) * (256 - w) + ((b >> 8) & 0x00ff00ffu) * w + 0x00800080u) >> 8;
    // The masks drop the fraction bits that the shift moved from the upper half into the lower.
    return (rb & 0x00ff00ffu) | ((ga & 0x00ff00ffu) << 8);
}

// Output row = lower * (256 - w) + upper * w in 256ths, then the HUD (colour multiplied by
// alpha) over it: hud + scene * (255 - alpha) / 255, each rounded. `n` bytes.
// With `bgra`, red and blue change places on the way out.
void blendRows(const uint8_t* lower, const uint8_t* upper, uint32_t w, const uint8_t* hud,
               uint8_t* out, size_t n, bool bgra) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128),
                  full = _mm_set1_epi16(255), wa = _mm_set1_epi16(short(256 - w)),
                  wb = _mm_set1_epi16(short(w));
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
        // Sums reach 65408, which fits a lane only as unsigned, hence the logical shift; an
        // arithmetic one would treat large values as negative.
        __m128i lo = _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), wa),
                                        _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wb)),
                          half),
            8);
        __m128i hi = _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), wa),
                                        _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wb)),
                          half),
            8);
        if (hud) {
            const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hud + i));
            const __m128i hlo = _mm_unpacklo_epi8(h, zero), hhi = _mm_unpackhi_epi8(h, zero);
            // Each pixel's alpha in all four of its lanes.
            auto keepOf = [&](__m128i px) {
                const __m128i alpha = _mm_shufflehi_epi16(
                    _mm_shufflelo_epi16(px, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
                return _mm_sub_epi16(full, alpha);
            };
            auto over = [&](__m128i scene, __m128i px) {
                // Adding t >> 8 before the final shift divides by 255 with rounding. Scene 200
                // under alpha 128: t = 200 * 127 + 128 = 25528, plus 99 is 25627, and >> 8 gives
                // 100.
                const __m128i t = _mm_add_epi16(_mm_mullo_epi16(scene, keepOf(px)), half);
                return _mm_add_epi16(px, _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8));
            };
            lo = over(lo, hlo);
            hi = over(hi, hhi);
        }
        // The swap comes after the HUD is added, while both images still share one channel order.
        if (bgra) {
            auto swapped = [](__m128i px) {
                return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px, _MM_SHUFFLE(3, 0, 1, 2)),
                                           _MM_SHUFFLE(3, 0, 1, 2));
            };
            lo = swapped(lo);
            hi = swapped(hi);
        }
        // Packing saturates at 255, which catches a HUD colour larger than its alpha allows; the
        // scalar loop uses std::min for that.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    // Finishes the up to three pixels left over, or the whole row without SSE2. Alpha is the last
    // byte of the pixel: for i = 6 it is byte 7.
    for (; i < n; ++i) {
        uint32_t v = (lower[i] * (256 - w) + upper[i] * w + 128) >> 8;
        if (hud) {
            const uint32_t t = v * (255u - hud[(i & ~size_t(3)) + 3]) + 128;
            v = std::min<uint32_t>(hud[i] + ((t + (t >> 8)) >> 8), 255);
        }
        // Channels 0 and 2 swap places for blue first.
        out[bgra && (i & 1) == 0 ? i ^ 2 : i] = uint8_t(v);
    }
}

}  // namespace

// `hud` and `out` point at whole images, not at the band, since rows are addressed by their
// absolute y.
void StretchCompose::rows(const uint8_t* src, const uint8_t* hud, uint8_t* out, int y0, int y1,
                          StretchLayout layout) const {
    y0 = std::max(y0, 0), y1 = std::min(y1, oh_);
    if (y0 >= y1 || ow_ == 0) return;
    const size_t n = size_t(ow_) * 4;
    // Source rows filtered across to the output's width: the two an output row blends, kept
    // for the next row, which mostly reads the same ones.
    std::vector<uint32_t> lower(static_cast<size_t>(ow_)), upper(static_cast<size_t>(ow_));
    // No source row is -1, so the first output row filters both buffers.
    int lowerRow = -1, upperRow = -1;
    auto filter = [&](int row, std::vector<uint32_t>& into) {
        const uint8_t* s = src + size_t(row) * size_t(sw_) * 4;
        int x = 0;
#if defined(__SSE2__)
        // Four output pixels at a time: their texels gathered, blended in 16-bit lanes.
        const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128),
                      whole = _mm_set1_epi16(256);
        auto texel = [&](int i) {
            int v;
            // memcpy reads the four bytes without needing `src` to be aligned for an int.
            std::memcpy(&v, s + size_t(i) * 4, 4);
            return v;
        };
        for (; x + 4 <= ow_; x += 4) {
            const Tap* t = &xs_[size_t(x)];
            // _mm_set_epi32 takes the highest lane first, so listing t[3] first puts pixel x
            // lowest, in memory order.
            const __m128i a =
                _mm_set_epi32(texel(t[3].i0), texel(t[2].i0), texel(t[1].i0), texel(t[0].i0));
            const __m128i b =
                _mm_set_epi32(texel(t[3].i1), texel(t[2].i1), texel(t[1].i1), texel(t[0].i1));
            const __m128i* w = reinterpret_cast<const __m128i*>(&columnWeights_[size_t(x) * 4]);
            auto lanes = [&](__m128i pa, __m128i pb, __m128i wb) {
                return _mm_srli_epi16(
                    _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(pa, _mm_sub_epi16(whole, wb)),
                                                _mm_mullo_epi16(pb, wb)),
                                  half),
                    8);
            };
            const __m128i lo =
                lanes(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_loadu_si128(w));
            const __m128i hi = lanes(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero),
                                     _mm_loadu_si128(w + 1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&into[size_t(x)]),
                             _mm_packus_epi16(lo, hi));
        }
#endif
        for (; x < ow_; ++x) {
            const Tap& t = xs_[size_t(x)];
            uint32_t a, b;
            std::memcpy(&a, s + size_t(t.i0) * 4, 4);
            std::memcpy(&b, s + size_t(t.i1) * 4, 4);
            into[size_t(x)] = blend(a, b, t.w);
        }
    };
    for (int y = y0; y < y1; ++y) {
        const Tap& t = ys_[size_t(y)];
        // Moving down one source row turns the old upper row into the new lower one, so the swap
        // saves filtering it again. In the 2 to 4 case the pairs are (0,0), (0,1), (0,1), (1,1),
        // and the swap happens at the last.
        if (upperRow == t.i0 && lowerRow != t.i0) {
            std::swap(lower, upper);
            std::swap(lowerRow, upperRow);
        }
        if (lowerRow != t.i0) filter(lowerRow = t.i0, lower);
        if (upperRow != t.i1) filter(upperRow = t.i1, upper);
        blendRows(reinterpret_cast<const uint8_t*>(lower.data()),
                  reinterpret_cast<const uint8_t*>(upper.data()), t.w,
                  hud ? hud + size_t(y) * n : nullptr,
                  out + size_t(layout.reversedRows ? oh_ - 1 - y : y) * n, n, layout.bgra);
    }
}

void StretchCompose::run(const uint8_t* src, const uint8_t* hud, uint8_t* out, int threads,
                         StretchLayout layout) const {
    // Allows at most one band per 16 output rows, and at least one band however small the output.
    threads = std::clamp(threads, 1, std::max(1, oh_ / 16));
    // Rounded up so the bands cover every row: 100 rows in 6 bands gives 17 each, ending at 102.
    // rows() cuts the excess and returns at once for a band wholly past the end.
    const int band = (oh_ + threads - 1) / threads;
    // One band a call, this thread among the job queue's workers.
    jobQueue().parallelFor(size_t(threads), [&](size_t i) {
        rows(src, hud, out, int(i) * band, (int(i) + 1) * band, layout);
    });
}

}  // namespace engine
