#pragma once
// The sun's shadow map: the casters within the quality's shadow distance ahead of the camera
// drawn into a depth texture from the sun, its centre snapped to whole texels so the edges do
// not crawl as the camera moves.

#include "engine/core/math.h"
#include "engine/platform/gl_frame_stats.h"
#include "engine/platform/gl_lazy_program.h"

namespace engine {

class Camera;
class GlBatches;
class GlResources;
class RenderWorld;

class GlShadowPass {
public:
    GlShadowPass();
    ~GlShadowPass();
    GlShadowPass(const GlShadowPass&) = delete;
    GlShadowPass& operator=(const GlShadowPass&) = delete;

    /// Makes the map `size` texels square (none when 0), unless it is so already.
    void resize(int size);
    /// Builds the programs a scene will draw shadows with before its first frame.
    void prepare(bool instanced);
    /// Draws the map for the camera `reference` looks from; the map is off (on() false) when
    /// there is no reference, sun, shadow-casting sun, map or shadow distance (`shadowDistance`,
    /// metres from the camera, the quality's).
    void render(RenderWorld& world, const Camera* reference, float shadowDistance,
                GlBatches& batches, GlResources& resources, GlFrameStats& stats);

    bool on() const { return on_; }
    GLuint texture() const { return tex_; }
    const Mat4& viewProj() const { return vp_; }

private:
    GLuint fbo_ = 0, tex_ = 0;
    int size_ = 0;
    Mat4 vp_{1.0f};
    bool on_ = false;
    GlLazyProgram program_, instanced_;
};

}  // namespace engine
