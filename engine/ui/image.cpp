#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

void Image::populate(UiMeshWriter& out, const UiNode& node) {
    const Vec4 c = drawColor();
    if (type == Type::Sliced && sprite.valid() && sprite.border != Vec4(0)) {
        populateSliced(out, node, c);
    } else if (type == Type::Filled) {
        populateFilled(out, node, c);
    } else {
        out.quad(node, node.min, node.max, sprite.uv, c, sprite.texture);
    }
}

void Image::populateSliced(UiMeshWriter& out, const UiNode& node, const Vec4& color) {
    const Vec2 size = node.size();
    const Vec2 px = sprite.pixelSize();
    if (px.x <= 0 || px.y <= 0) return;
    // Borders in canvas units: one texture pixel per unit, shrunk when the rect is too small.
    float l = sprite.border.x, b = sprite.border.y, r = sprite.border.z, t = sprite.border.w;
    if (l + r > size.x && l + r > 0) {
        const float k = size.x / (l + r);
        l *= k, r *= k;
    }
    if (b + t > size.y && b + t > 0) {
        const float k = size.y / (b + t);
        b *= k, t *= k;
    }
    const Vec4 uv = sprite.uv;
    const float du = (uv.z - uv.x) / px.x, dv = (uv.w - uv.y) / px.y;
    const float xs[4] = {node.min.x, node.min.x + l, node.max.x - r, node.max.x};
    const float ys[4] = {node.min.y, node.min.y + b, node.max.y - t, node.max.y};
    const float us[4] = {uv.x, uv.x + sprite.border.x * du, uv.z - sprite.border.z * du, uv.z};
    // v runs downwards: the bottom row of the rect is the end of the texture region.
    const float vs[4] = {uv.w, uv.w - sprite.border.y * dv, uv.y + sprite.border.w * dv, uv.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            out.quad(node, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]},
                     {us[i], vs[j + 1], us[i + 1], vs[j]}, color, sprite.texture);
}

void Image::populateFilled(UiMeshWriter& out, const UiNode& node, const Vec4& color) {
    const float amount = clamp01(fillAmount);
    if (amount <= 0.0f) return;
    const Vec4 uv = sprite.uv;
    const Vec2 lo = node.min, hi = node.max;
    auto uvAt = [&](Vec2 f) {  // f: 0..1 across the rect, y up
        return Vec2{uv.x + f.x * (uv.z - uv.x), uv.w + f.y * (uv.y - uv.w)};
    };
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        Vec2 f0{0, 0}, f1{1, 1};
        if (fillOrigin == 1)
            f0[axis] = 1.0f - amount;
        else
            f1[axis] = amount;
        const Vec2 a = lo + (hi - lo) * f0, b = lo + (hi - lo) * f1;
        const Vec2 ua = uvAt(f0), ub = uvAt(f1);
        out.quad(node, a, b, {ua.x, ub.y, ub.x, ua.y}, color, sprite.texture);
        return;
    }
    // Radial: sweep in the rect's normalised square (-1..1), where the corners sit at 45
    // degrees, so a fill of 1/8 always reaches a corner whatever the rect's aspect.
    auto toLocal = [&](Vec2 n) { return lo + (hi - lo) * ((n + Vec2(1, 1)) * 0.5f); };
    auto boundary = [](float deg) {
        const float r = glm::radians(deg);
        const Vec2 d{std::cos(r), std::sin(r)};
        return d / std::max(std::fabs(d.x), std::fabs(d.y));
    };
    static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    const float a0 = kStart[std::clamp(fillOrigin, 0, 3)];
    const float sweep = amount * 360.0f;
    const float dir = fillClockwise ? -1.0f : 1.0f;  // clockwise on screen = decreasing angle, y up
    std::vector<float> angles{a0};
    // Corners strictly inside the sweep, in sweep order.
    for (int k = -8; k <= 8; ++k) {
        const float corner = 45.0f + 90.0f * float(k);
        const float along = (corner - a0) * dir;
        if (along > 1e-4f && along < sweep - 1e-4f) angles.push_back(corner);
    }
    std::sort(angles.begin() + 1, angles.end(),
              [&](float x, float y) { return (x - a0) * dir < (y - a0) * dir; });
    angles.push_back(a0 + dir * sweep);

    const uint32_t base = out.begin(sprite.texture);
    const Vec2 centreN{0, 0};
    out.vertex(node, toLocal(centreN), uvAt({0.5f, 0.5f}), color);
    for (float a : angles) {
        const Vec2 n = boundary(a);
        out.vertex(node, toLocal(n), uvAt((n + Vec2(1, 1)) * 0.5f), color);
    }
    const uint32_t n = uint32_t(angles.size());
    for (uint32_t i = 1; i < n; ++i) out.triangle(base, base + i, base + i + 1);
}

}  // namespace engine
