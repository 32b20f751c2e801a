/*
 * Packs the glyphs of two font files at three pixel sizes into one coverage texture and keeps
 * tables of metrics, glyph quads and kerning beside it. The work runs once, either on a job
 * started by bakeAhead or inside the first ready() call, which also collects the job's result. The
 * lookups at the end read those tables without waiting, so ready() has to have returned before
 * they are used. A face that failed to load keeps an empty slot, and lookups for it fall back to
 * the regular face.
 */
#include "engine/ui/font_atlas.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/core/job_queue.h"
#include "engine/core/log.h"

// The rect packer goes first: the glyph packer uses it when it is there.
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {

namespace {

// Latin-1 and the punctuation, arrows and stars the game's texts use.
std::vector<int> bakedCodepoints() {
    std::vector<int> cps;
    for (int c = 32; c < 127; ++c) cps.push_back(c);
    for (int c = 160; c < 256; ++c) cps.push_back(c);
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190,
                  0x2191, 0x2192, 0x2193, 0x2605, 0x2606, 0x25B2, 0x25BC, 0x25C0, 0x25B6})
        cps.push_back(c);
    return cps;
}

constexpr int kAtlasW = 2048;

// The order of the pair matters: the left code point fills the high 32 bits, so 0x41 then 0x56
// gives 0x0000004100000056 and the reverse pair gets its own key.
uint64_t kernKey(uint32_t a, uint32_t b) {
    return (uint64_t(a) << 32) | b;
}
constexpr int kAtlasH = 2048;

}  // namespace

struct FontAtlas::Face {
    std::vector<unsigned char> data;  ///< the font file: read while baking, then let go
    // Points into `data`, so it must not be used once bake() has released those bytes.
    stbtt_fontinfo info{};
    /// Kerning of the baked code points' pairs that have any, in font units: the font file is
    /// not kept for it.
    std::unordered_map<uint64_t, int16_t> kern;
    std::array<Metrics, kBakeSizes.size()> metrics{};
    std::array<float, kBakeSizes.size()> scale{};
    std::array<std::unordered_map<uint32_t, Glyph>, kBakeSizes.size()> glyphs;
};

FontAtlas::FontAtlas(Engine&) {}
// The job works on this object through its captured `this`, so the members must outlive it.
FontAtlas::~FontAtlas() {
    if (baking_.valid()) baking_.wait();
}

void FontAtlas::bakeAhead() {
    if (tried_) return;
    tried_ = true;
    baking_ = jobQueue().submit([this] { return bake(); });
}

// get() empties the future, so it is taken once and later calls return the stored result. `tried_`
// stays set after a failure too, so a failed bake is not repeated on every call.
bool FontAtlas::ready() {
    if (baking_.valid()) ok_ = baking_.get();
    if (!tried_) {
        tried_ = true;
        ok_ = bake();
    }
    return ok_;
}

// Relies on kBakeSizes rising: 20 gives index 0, 24 gives index 1 (40 pixels), and anything above
// 80 gets the last index and is scaled up.
int FontAtlas::pickSize(float px) {
    for (size_t i = 0; i < kBakeSizes.size(); ++i)
        if (kBakeSizes[i] >= px) return int(i);
    return int(kBakeSizes.size()) - 1;
}

bool FontAtlas::bake() {
    const std::vector<int> cps = bakedCodepoints();
    std::vector<unsigned char> alpha(size_t(kAtlasW) * kAtlasH, 0);
    stbtt_pack_context pc;
    // One packing context serves both faces and all sizes, which is what puts every glyph in the
    // same texture. The 1 is the padding in pixels that keeps linear filtering from picking up a
    // neighbour.
    if (!stbtt_PackBegin(&pc, alpha.data(), kAtlasW, kAtlasH, 0, 1, nullptr)) return false;
    stbtt_PackSetOversampling(&pc, 1, 1);
    bool any = false;
    int usedH = 1;  // rows the packed glyphs reach: the texture keeps only those
    for (const std::string& path : {regularPath, boldPath}) {
        auto face = std::make_unique<Face>();
        std::ifstream in(path, std::ios::binary);
        face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (face->data.empty() || !stbtt_InitFont(&face->info, face->data.data(), 0)) {
            logWarn("ui",
                    "font not found or unreadable: " + path + "; texts in that face draw nothing");
            // The empty slot keeps the index in `faces_` equal to the FontStyle value, so bold
            // stays at 1 when regular is missing.
            faces_.push_back(nullptr);
            continue;
        }
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(&face->info, &asc, &desc, &gap);
        for (size_t s = 0; s < kBakeSizes.size(); ++s) {
            // Zeroed entries matter: a glyph that found no room keeps its zeros and is skipped
            // below, while a space still has an advance and is kept.
            std::vector<stbtt_packedchar> chars(cps.size());
            stbtt_pack_range range{};
            range.font_size = kBakeSizes[s];
            range.array_of_unicode_codepoints = const_cast<int*>(cps.data());
            range.num_chars = int(cps.size());
            range.chardata_for_range = chars.data();
            if (!stbtt_PackFontRanges(&pc, face->data.data(), 0, &range, 1))
                logWarn("ui", "font atlas full: some glyphs are missing");
            const float sc = stbtt_ScaleForPixelHeight(&face->info, kBakeSizes[s]);
            face->scale[s] = sc;
            // stb_truetype gives the descent as a negative number below the baseline; Metrics
            // holds it as a positive one.
            face->metrics[s] = {kBakeSizes[s], float(asc) * sc, float(-desc) * sc, float(gap) * sc};
            for (size_t i = 0; i < cps.size(); ++i) {
                const stbtt_packedchar& p = chars[i];
                if (p.x1 == 0 && p.xadvance == 0) continue;
                Glyph g;
                g.offset0 = {p.xoff, p.yoff};
                g.offset1 = {p.xoff2, p.yoff2};
                g.uv0 = {float(p.x0) / kAtlasW,
                         float(p.y0)};  // v in rows until the height is known
                g.uv1 = {float(p.x1) / kAtlasW, float(p.y1)};
                usedH = std::max(usedH, int(p.y1) + 1);
                g.advance = p.xadvance;
                face->glyphs[s][uint32_t(cps[i])] = g;
            }
        }
        // Every pair of baked code points that kerns (about a thousand of some 44000).
        std::vector<int> glyphIndex(cps.size());
        // Looking the indices up once spares the pair loop below two character map searches for
        // each of its 210 * 210 pairs.
        for (size_t i = 0; i < cps.size(); ++i)
            glyphIndex[i] = stbtt_FindGlyphIndex(&face->info, cps[i]);
        for (size_t i = 0; i < cps.size(); ++i)
            for (size_t j = 0; j < cps.size(); ++j)
                if (const int k =
                        stbtt_GetGlyphKernAdvance(&face->info, glyphIndex[i], glyphIndex[j]))
                    face->kern[kernKey(uint32_t(cps[i]), uint32_t(cps[j]))] = int16_t(k);
        faces_.push_back(std::move(face));
        any = true;
    }
    stbtt_PackEnd(&pc);
    // Kerning has been copied out by now, so the file bytes can go. Swapping with an empty vector
    // frees the memory, which clear() would not do.
    for (auto& face : faces_)
        if (face) std::vector<unsigned char>().swap(face->data);
    if (!any) return false;
    // Rounds up to a multiple of 4 rows, at most the full atlas: 701 used rows become 704.
    const int h = std::min(kAtlasH, (usedH + 3) / 4 * 4);
    for (auto& face : faces_)
        if (face)
            for (auto& sized : face->glyphs)
                for (auto& [cp, g] : sized) {
                    // Rows become fractions only here, because the final height depends on the
                    // glyphs of both faces: row 352 of 704 is 0.5.
                    g.uv0.y /= float(h);
                    g.uv1.y /= float(h);
                }
    // The coverage alone: the glyphs draw as white with it, tinted by each text's colour.
    texture_ = std::make_shared<Texture>();
    texture_->width = kAtlasW;
    texture_->height = h;
    texture_->format = Texture::Format::Alpha8;
    texture_->filter = Texture::Filter::Linear;
    texture_->wrap = Texture::Wrap::Clamp;
    texture_->releaseAfterUpload = true;  // texts read only the glyph table
    // Rows are stored top first at one byte a pixel, so cutting the end of the buffer drops just
    // the unused rows below the glyphs.
    alpha.resize(texture_->byteCount());
    alpha.shrink_to_fit();
    texture_->rgba = std::move(alpha);
    return true;
}

// Falls back to the regular face, then to all zeros when that is missing as well. `sizeIndex` is
// not range checked; it should come from pickSize.
const FontAtlas::Metrics& FontAtlas::metrics(FontStyle style, int sizeIndex) const {
    static const Metrics none{};
    const size_t f = size_t(style);
    if (f >= faces_.size() || !faces_[f]) {
        if (!faces_.empty() && faces_[0]) return faces_[0]->metrics[size_t(sizeIndex)];
        return none;
    }
    return faces_[f]->metrics[size_t(sizeIndex)];
}

const FontAtlas::Glyph* FontAtlas::glyph(FontStyle style, int sizeIndex, uint32_t cp) const {
    size_t f = size_t(style);
    if (f >= faces_.size() || !faces_[f]) f = 0;
    if (f >= faces_.size() || !faces_[f]) return nullptr;
    const auto& m = faces_[f]->glyphs[size_t(sizeIndex)];
    auto it = m.find(cp);
    return it == m.end() ? nullptr : &it->second;
}

float FontAtlas::kerning(FontStyle style, int sizeIndex, uint32_t a, uint32_t b) const {
    size_t f = size_t(style);
    if (f >= faces_.size() || !faces_[f]) f = 0;
    if (f >= faces_.size() || !faces_[f]) return 0;
    const Face& face = *faces_[f];
    const auto it = face.kern.find(kernKey(a, b));
    // Stored in font units, so one table serves all sizes: -150 units at a scale of 0.02 is -3
    // baked pixels.
    return it == face.kern.end() ? 0.0f : float(it->second) * face.scale[size_t(sizeIndex)];
}

}  // namespace engine
