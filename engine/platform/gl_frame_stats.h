#pragma once
// What the renderer drew in its last frame, counted by every pass.

namespace engine {

struct GlFrameStats {
    int drawCalls = 0;
    long long triangles = 0;
    int particles = 0;
    int cameras = 0;
};

}  // namespace engine
