#pragma once
// The scene's particles: each system's live particles drawn as camera-facing quads (stretched
// along their velocity where the system asks), one instanced draw a system.

#include "engine/core/math.h"
#include "engine/platform/gl_frame_stats.h"
#include "engine/platform/gl_lazy_program.h"

namespace engine {

class Camera;
class GlResources;
class RenderWorld;

class GlParticles {
public:
    GlParticles();
    ~GlParticles();
    GlParticles(const GlParticles&) = delete;
    GlParticles& operator=(const GlParticles&) = delete;

    /// Builds the program before the first frame of a scene with particle systems.
    void prepare() { program_.get(); }
    /// Draws every system, lit by the camera's ambient light and a share of the sun's.
    void draw(RenderWorld& world, const Camera& cam, const Mat4& viewProj, const Vec3& ambient,
              const Vec3& sunColor, GlResources& resources, GlFrameStats& stats);

private:
    GlLazyProgram program_;
    GLuint vao_ = 0, vbo_ = 0;
};

}  // namespace engine
