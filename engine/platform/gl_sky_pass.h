#pragma once
// The sky: drawn after a camera's opaque pass at the far plane, so only the pixels no object
// covers are shaded.

#include "engine/core/math.h"
#include "engine/platform/gl_frame_stats.h"
#include "engine/platform/gl_lazy_program.h"

namespace engine {

class Camera;
class GlResources;
class Material;
struct RenderSettings;

class GlSkyPass {
public:
    GlSkyPass();

    /// Builds the program when the scene's skybox draws a sky, before its first frame.
    void prepare(const RenderSettings& settings);
    /// The sky's program when the camera clears to a sky drawn so; null when it does not (or
    /// the program failed to build): then the camera clears to its colour.
    GlProgram* programFor(const Camera& cam, const RenderSettings& settings);
    /// Draws the sky with `program` behind what the camera drew; `toSun` points at the sun.
    void draw(GlProgram& program, const Mat4& viewProj, const Material& skybox, const Vec3& toSun,
              const GlResources& resources, GlFrameStats& stats);

private:
    GlLazyProgram program_;
};

}  // namespace engine
