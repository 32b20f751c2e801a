#pragma once
// A UI picture: a sprite (or plain colour) drawn over its rect, stretched, sliced (corners
// kept, middle stretched) or filled part way (gauges, the brake meter, radial timers).

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

class Image final : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    /// Where the fill starts. Horizontal: Left, Right. Vertical: Bottom, Top. Radial360:
    /// Bottom, Right, Top, Left (the direction from the centre the sweep begins at).
    enum class FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1 };
    enum class RadialOrigin { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    Sprite sprite;  ///< empty: plain colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;         ///< one of FillOrigin or RadialOrigin, as an int
    bool fillClockwise = true;  ///< radial sweep direction on screen
    float fillAmount = 1.0f;    ///< 0..1 share shown when type is Filled

    void setFillAmount(float v) { fillAmount = clamp01(v); }

    void populate(UiMeshWriter& out, const UiNode& node) override;

private:
    void populateSliced(UiMeshWriter& out, const UiNode& node, const Vec4& color);
    void populateFilled(UiMeshWriter& out, const UiNode& node, const Vec4& color);
};

}  // namespace engine
