#pragma once
// Appends UI geometry to a draw list: points in a node's local space are turned into window
// pixels, and consecutive shapes with the same texture share one draw command.

#include <memory>

#include "engine/core/ui_draw_list.h"
#include "engine/ui/ui_node.h"

namespace engine {

class UiMeshWriter {
public:
    explicit UiMeshWriter(UiDrawList& out) : out_(out) {}

    /// Starts geometry with `texture` (null: plain colour); returns the first vertex index.
    uint32_t begin(const std::shared_ptr<Texture>& texture);
    /// One vertex at a local point of `node`.
    void vertex(const UiNode& node, Vec2 local, Vec2 uv, const Vec4& color);
    /// A vertex already in window pixels.
    void screenVertex(Vec2 pixel, Vec2 uv, const Vec4& color);
    /// A triangle of three vertices already added; stored with positive area in window
    /// pixels (y down).
    void triangle(uint32_t a, uint32_t b, uint32_t c);
    /// Axis-aligned quad in local space: corners lo..hi, uv rect u0 v0 u1 v1 (v0 on top).
    void quad(const UiNode& node, Vec2 lo, Vec2 hi, Vec4 uv, const Vec4& color,
              const std::shared_ptr<Texture>& texture);

    UiDrawList& list() { return out_; }

private:
    UiDrawList& out_;
};

}  // namespace engine
