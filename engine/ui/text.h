#pragma once
// A UI text in UTF-8: size in canvas units, colour, one of nine alignments in its rect, word
// wrap, an optional outline that keeps it readable over the world, and an optional best fit
// that shrinks it until it fits its rect.

#include <string>
#include <vector>

#include "engine/ui/font_atlas.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text final : public Graphic {
public:
    std::string text;        ///< UTF-8
    float fontSize = 32.0f;  ///< line height in canvas units
    FontStyle fontStyle = FontStyle::Regular;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;          ///< break lines at spaces to fit the rect width
    float lineSpacing = 1.0f;  ///< multiple of the font's line height
    bool outline = false;
    Vec4 outlineColor{0, 0, 0, 0.8f};  ///< linear RGBA
    float outlineWidth = 2.0f;         ///< canvas units
    bool bestFit = false;              ///< shrink from fontSize down to minSize to fit
    float minSize = 10.0f;             ///< canvas units, smallest best-fit size

    /// Texts take no hits by default, so a label never steals its button's press.
    Text() { raycastTarget = false; }

    /// One placed glyph, local space of the text's rect (y up).
    struct Quad {
        Vec2 lo, hi;    ///< corners
        Vec2 uv0, uv1;  ///< top-left and bottom-right in the atlas
    };
    /// Lays the text out in a rect of `rect` (min, max in local units) for `pixelsPerUnit`
    /// screen pixels per canvas unit. Returns the size used (after best fit).
    float layout(Vec2 rectMin, Vec2 rectMax, float pixelsPerUnit, std::vector<Quad>& out);

    void populate(UiMeshWriter& out, const UiNode& node) override;

private:
    struct Line {
        std::vector<uint32_t> cps;
        float width = 0;  ///< baked pixels
    };
    /// Wraps at spaces; a word wider than the line is cut where it overflows, and
    /// `cutWord` (if given) says so.
    std::vector<Line> breakLines(const std::vector<uint32_t>& cps, int sizeIndex,
                                 float maxWidthBaked, bool* cutWord = nullptr) const;
    float measure(const std::vector<uint32_t>& cps, size_t from, size_t to, int sizeIndex) const;
    FontAtlas* atlas();
};

}  // namespace engine
