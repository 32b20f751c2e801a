#pragma once
// One camera's share of the frame, drawn into the scene image: its viewport, its clear (to its
// colour, or only the depth when the sky is drawn behind the opaque pass), the meshes it sees
// gathered and batched, the opaque pass with the lamps, fog and the sun's shadow, the sky, the
// transparent pass and the particles, then the camera's post-process pass. It holds nothing of
// its own: the passes it calls, in that order, are the renderer's.

#include "engine/platform/gl_frame_stats.h"

namespace engine {

class Camera;
class GlBatches;
class GlLitPass;
class GlParticles;
class GlPostPass;
class GlResources;
class GlShadowPass;
class GlSkyPass;
class RenderWorld;
struct GlTarget;

class GlCameraPass {
public:
    GlCameraPass(GlResources& resources, GlBatches& batches, GlLitPass& lit,
                 const GlShadowPass& shadow, GlSkyPass& sky, GlParticles& particles,
                 GlPostPass& post);

    /// Draws what `cam` sees of `world` into its rectangle of `scene`; the sun's shadow map is
    /// the one the shadow pass drew this frame, and `resolve` holds the post pass's copy.
    void draw(RenderWorld& world, Camera& cam, const GlTarget& scene, GlTarget& resolve,
              GlFrameStats& stats);

private:
    GlResources& resources_;
    GlBatches& batches_;
    GlLitPass& lit_;
    const GlShadowPass& shadow_;
    GlSkyPass& sky_;
    GlParticles& particles_;
    GlPostPass& post_;
};

}  // namespace engine
