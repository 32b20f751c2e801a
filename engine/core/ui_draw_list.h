#pragma once
// What the UI hands the renderer each frame: indexed triangles in window pixels (origin top
// left), drawn in order after every camera, each command with one texture and a clip rect.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/texture.h"

namespace engine {

struct UiVertex {
    Vec2 position;  ///< window pixels, origin top-left
    Vec2 uv;        ///< 0..1 in the command's texture
    Vec4 color;     ///< linear 0..1, multiplied with the texture
};

struct UiDrawCommand {
    std::shared_ptr<Texture> texture;  ///< null: plain colour
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    Vec4 clip{0, 0, 1e9f, 1e9f};  ///< x, y, width, height in window pixels
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    void clear() { vertices.clear(), indices.clear(), commands.clear(); }
};

}  // namespace engine
