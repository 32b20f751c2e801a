#pragma once
// An axis-aligned rectangle appended to a UI draw list as one command: two triangles in window
// pixels (origin top left), the texture's whole picture across it, one tint.

#include <memory>
#include <utility>

#include "engine/core/ui_draw_list.h"

namespace testing_support {

inline void addUiQuad(engine::UiDrawList& out, float x0, float y0, float x1, float y1,
                      engine::Vec4 tint, std::shared_ptr<engine::Texture> texture = nullptr) {
    const auto b = uint32_t(out.vertices.size());
    out.vertices.push_back({{x0, y0}, {0, 0}, tint});
    out.vertices.push_back({{x1, y0}, {1, 0}, tint});
    out.vertices.push_back({{x1, y1}, {1, 1}, tint});
    out.vertices.push_back({{x0, y1}, {0, 1}, tint});
    const auto first = uint32_t(out.indices.size());
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) out.indices.push_back(b + i);
    out.commands.push_back({std::move(texture), first, 6});
}

}  // namespace testing_support
