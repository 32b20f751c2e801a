#pragma once
// A camera's post-process: its image (and depth) copied aside, then drawn back over the
// camera's rectangle through the material's tint, overlay and depth fog.

#include "engine/platform/gl_frame_stats.h"
#include "engine/platform/gl_lazy_program.h"

namespace engine {

class Camera;
class GlResources;
class Material;
struct GlTarget;

class GlPostPass {
public:
    GlPostPass();

    /// Builds the program before the first frame of a scene whose camera has a post pass.
    void prepare() { program_.get(); }
    /// Draws `m`'s pass over the rectangle (pixels of `scene`), `copy` holding the copy.
    void apply(const Camera& cam, const Material& m, int vx, int vy, int vw, int vh,
               const GlTarget& scene, GlTarget& copy, GlResources& resources, GlFrameStats& stats);

private:
    GlLazyProgram program_;
};

}  // namespace engine
