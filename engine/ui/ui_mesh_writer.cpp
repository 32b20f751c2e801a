#include "engine/ui/ui_mesh_writer.h"

#include <utility>

namespace engine {

uint32_t UiMeshWriter::begin(const std::shared_ptr<Texture>& texture) {
    if (out_.commands.empty() || out_.commands.back().texture != texture) {
        UiDrawCommand c;
        c.texture = texture;
        c.firstIndex = uint32_t(out_.indices.size());
        out_.commands.push_back(c);
    }
    return uint32_t(out_.vertices.size());
}

void UiMeshWriter::vertex(const UiNode& node, Vec2 local, Vec2 uv, const Vec4& color) {
    out_.vertices.push_back({node.screenPoint(local), uv, color});
}

void UiMeshWriter::screenVertex(Vec2 pixel, Vec2 uv, const Vec4& color) {
    out_.vertices.push_back({pixel, uv, color});
}

void UiMeshWriter::triangle(uint32_t a, uint32_t b, uint32_t c) {
    // One winding for everything, whatever mirroring or sweep direction made the triangle:
    // positive area in window pixels (y down), which is counter-clockwise once the renderer
    // flips y into clip space, so a renderer with default back-face culling still draws it.
    const Vec2 p = out_.vertices[a].position, q = out_.vertices[b].position,
               r = out_.vertices[c].position;
    if ((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x) < 0) std::swap(b, c);
    out_.indices.push_back(a);
    out_.indices.push_back(b);
    out_.indices.push_back(c);
    out_.commands.back().indexCount += 3;
}

void UiMeshWriter::quad(const UiNode& node, Vec2 lo, Vec2 hi, Vec4 uv, const Vec4& color,
                        const std::shared_ptr<Texture>& texture) {
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    const uint32_t i = begin(texture);
    // Local y is up, texture v grows downwards: the top edge (hi.y) takes v0.
    vertex(node, {lo.x, lo.y}, {uv.x, uv.w}, color);
    vertex(node, {hi.x, lo.y}, {uv.z, uv.w}, color);
    vertex(node, {hi.x, hi.y}, {uv.z, uv.y}, color);
    vertex(node, {lo.x, hi.y}, {uv.x, uv.y}, color);
    triangle(i, i + 1, i + 2);
    triangle(i, i + 2, i + 3);
}

}  // namespace engine
