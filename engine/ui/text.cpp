/*
 * Turns a UTF-8 string into textured glyph quads for the UI mesh. Populating derives the screen
 * scale from the node and hands its rect to the layout step, which decodes the text, picks a baked
 * font size, breaks the lines and places a quad per visible glyph. Widths stay in baked pixels of
 * the chosen size until a factor k turns them into canvas units, so a size index and its k belong
 * together. With best fit on, size choice and line breaking repeat until the text fits or the
 * minimum size is reached.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"

namespace engine {

namespace {

std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0;
        int extra = 0;
        if (c < 0x80)
            cp = c;
        else if ((c >> 5) == 0x6)
            cp = c & 0x1F, extra = 1;
        else if ((c >> 4) == 0xE)
            cp = c & 0x0F, extra = 2;
        else if ((c >> 3) == 0x1E)
            cp = c & 0x07, extra = 3;
        else {  // stray continuation byte
            // Bytes from 0xF8 up land here too; stepping one byte gives each such byte its own
            // '?'.
            out.push_back('?');
            ++i;
            continue;
        }
        // A three-byte lead at index 4 of a 6-byte string needs index 6, so the rest becomes one
        // '?'.
        if (i + size_t(extra) >= s.size()) {  // cut short at the end
            out.push_back('?');
            break;
        }
        bool bad = false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc >> 6) != 0x2) bad = true;
            // Each continuation byte adds six low bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 =
            // 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(bad ? uint32_t('?') : cp);
        i += size_t(extra) + 1;
    }
    return out;
}

}  // namespace

FontAtlas* Text::atlas() {
    FontAtlas& a = engine().service<FontAtlas>();
    return a.ready() ? &a : nullptr;
}

// Sums advances over [from, to) and kerning only between pairs inside it, the same way layout
// moves its pen, so alignment matches what is drawn.
float Text::measure(const std::vector<uint32_t>& cps, size_t from, size_t to, int si) const {
    FontAtlas& a = engine().service<FontAtlas>();
    float w = 0;
    for (size_t i = from; i < to; ++i) {
        const FontAtlas::Glyph* g = a.glyph(fontStyle, si, cps[i]);
        if (!g) g = a.glyph(fontStyle, si, '?');
        if (g) w += g->advance;
        if (i + 1 < to) w += a.kerning(fontStyle, si, cps[i], cps[i + 1]);
    }
    return w;
}

std::vector<Text::Line> Text::breakLines(const std::vector<uint32_t>& cps, int si, float maxW,
                                         bool* cutWord) const {
    std::vector<Line> lines;
    if (cutWord) *cutWord = false;
    size_t start = 0;
    auto push = [&](size_t from, size_t to) {
        Line l;
        l.cps.assign(cps.begin() + long(from), cps.begin() + long(to));
        while (!l.cps.empty() && l.cps.back() == ' ') l.cps.pop_back();
        // Measured after the trailing spaces are gone, so they don't shift centred or
        // right-aligned lines.
        l.width = measure(l.cps, 0, l.cps.size(), si);
        lines.push_back(std::move(l));
    };
    // The <= keeps the empty line after a final newline: "a\n" gives "a" and "". Empty input gives
    // one empty line.
    while (start <= cps.size()) {
        size_t end = start;
        while (end < cps.size() && cps[end] != '\n') ++end;
        // Paragraph start..end; wrap it at spaces.
        size_t lineStart = start;
        if (wrap && maxW > 0) {
            size_t lastBreak = std::string::npos;
            for (size_t i = lineStart; i < end; ++i) {
                if (cps[i] == ' ') lastBreak = i;
                // Requiring i > lineStart leaves at least one character on each cut line, so a
                // glyph wider than the rect can't stall the loop.
                if (measure(cps, lineStart, i + 1, si) > maxW && i > lineStart) {
                    const bool atSpace = lastBreak != std::string::npos && lastBreak > lineStart;
                    const size_t cut = atSpace ? lastBreak : i;
                    if (!atSpace && cutWord) *cutWord = true;
                    push(lineStart, cut);
                    // The space at the break is dropped; a cut inside a word keeps its character
                    // for the next line.
                    lineStart = cps[cut] == ' ' ? cut + 1 : cut;
                    lastBreak = std::string::npos;
                    i = lineStart;
                    if (i >= end) break;
                    if (cps[i] == ' ') lastBreak = i;
                }
            }
        }
        push(lineStart, end);
        start = end + 1;
    }
    return lines;
}

float Text::layout(Vec2 rmin, Vec2 rmax, float ppu, std::vector<Quad>& out) {
    out.clear();
    FontAtlas* a = atlas();
    if (!a || text.empty() || fontSize <= 0) return fontSize;
    const std::vector<uint32_t> cps = decodeUtf8(text);
    const Vec2 size = rmax - rmin;

    float used = fontSize;
    int si = 0;
    float k = 1;  // canvas units per baked pixel
    std::vector<Line> lines;
    for (;;) {
        // The bake is picked for the size on screen: 32 units at 2 pixels per unit asks for 64. If
        // the bake is 64, k is 0.5 and a 200-unit rect wraps at 400 baked pixels.
        si = FontAtlas::pickSize(used * std::max(ppu, 1e-3f));
        const FontAtlas::Metrics& m = a->metrics(fontStyle, si);
        if (m.size <= 0) return used;
        k = used / m.size;
        bool cutWord = false;
        lines = breakLines(cps, si, size.x / k, &cutWord);
        if (!bestFit || used <= minSize) break;
        float widest = 0;
        for (const Line& l : lines) widest = std::max(widest, l.width * k);
        const float height = float(lines.size()) * m.lineHeight() * lineSpacing * k;
        // Smaller letters come before a word split in two ("RESTA" over "RT").
        if (!cutWord && height <= size.y + 1e-3f && widest <= size.x + 1e-3f) break;
        // The last step is clamped, 10.5 to 10 for a minimum of 10; there the loop ends even if
        // the text still overflows.
        used = std::max(minSize, used - 1.0f);
    }

    const FontAtlas::Metrics& m = a->metrics(fontStyle, si);
    const float lineH = m.lineHeight() * lineSpacing * k;
    // The last line carries no extra spacing: three lines of height 40 at spacing 1.5 take 3 * 60
    // - 20 = 160.
    const float blockH = float(lines.size()) * lineH - (lineSpacing - 1.0f) * m.lineHeight() * k;
    // Relies on the order of TextAnchor: MiddleRight is 5, so column 2, row 1.
    const int col = int(alignment) % 3, row = int(alignment) / 3;
    float top = rmax.y;  // upper
    if (row == 1) top = rmax.y - (size.y - blockH) * 0.5f;
    if (row == 2) top = rmin.y + blockH;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        const float w = line.width * k;
        float x = rmin.x;
        if (col == 1) x = rmin.x + (size.x - w) * 0.5f;
        if (col == 2) x = rmax.x - w;
        const float baseline = top - float(li) * lineH - m.ascent * k;
        for (size_t i = 0; i < line.cps.size(); ++i) {
            const FontAtlas::Glyph* g = a->glyph(fontStyle, si, line.cps[i]);
            if (!g) g = a->glyph(fontStyle, si, '?');
            if (!g) continue;
            // Glyphs without area, such as a space, add no quad but still advance the pen.
            if (g->offset1.x > g->offset0.x && g->offset1.y > g->offset0.y) {
                Quad q;
                // Glyph offsets grow downwards from the baseline while local y goes up, so
                // offset1.y gives the lower edge.
                q.lo = {x + g->offset0.x * k, baseline - g->offset1.y * k};
                q.hi = {x + g->offset1.x * k, baseline - g->offset0.y * k};
                q.uv0 = g->uv0;
                q.uv1 = g->uv1;
                out.push_back(q);
            }
            x += g->advance * k;
            if (i + 1 < line.cps.size())
                x += a->kerning(fontStyle, si, line.cps[i], line.cps[i + 1]) * k;
        }
    }
    return used;
}

void Text::populate(UiMeshWriter& out, const UiNode& node) {
    const Vec3 xAxis = node.toScreen[0];
    // The length of the x axis column is pixels per canvas unit, unaffected by rotation.
    const float ppu = std::sqrt(xAxis.x * xAxis.x + xAxis.y * xAxis.y);
    std::vector<Quad> quads;
    layout(node.min, node.max, ppu, quads);
    if (quads.empty()) return;
    const auto& tex = engine().service<FontAtlas>().texture();
    const Vec4 c = drawColor();
    if (outline && outlineWidth > 0) {
        Vec4 oc = outlineColor;
        // The outline fades with the text: alpha 0.8 under a text alpha of 0.5 becomes 0.4.
        oc.w *= c.w;
        const float d = outlineWidth;
        const Vec2 offsets[8] = {{-d, 0},  {d, 0},  {0, -d}, {0, d},
                                 {-d, -d}, {d, -d}, {-d, d}, {d, d}};
        for (const Vec2& o : offsets)
            for (const Quad& q : quads) out.quad(node, q.lo + o, q.hi + o, {q.uv0, q.uv1}, oc, tex);
    }
    // Added after the outline copies so the letters are drawn over them.
    for (const Quad& q : quads) out.quad(node, q.lo, q.hi, {q.uv0, q.uv1}, c, tex);
}

}  // namespace engine
