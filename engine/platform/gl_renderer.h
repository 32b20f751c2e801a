#pragma once
// The OpenGL 3.3 core renderer: every enabled camera in depth order (sky, opaque pass with
// the sun, lamps, ambient, fog and the sun shadow, transparent pass, particles, the camera's
// post-process pass), then the screen-space UI list over the whole image. Meshes and
// textures are uploaded as their renderers register, and again when their version changes.
// Each pass lives in a class of its own (gl_*_pass, gl_batches, gl_particles, gl_hud,
// gl_stretch, and gl_camera_pass for one camera's share); this one owns the frame's images and
// calls them in order. Needs a current GL context for its whole life.

#include <memory>
#include <vector>

#include "engine/core/renderer.h"
#include "engine/platform/gl_batches.h"
#include "engine/platform/gl_camera_pass.h"
#include "engine/platform/gl_frame_stats.h"
#include "engine/platform/gl_hud.h"
#include "engine/platform/gl_lit_pass.h"
#include "engine/platform/gl_particles.h"
#include "engine/platform/gl_post_pass.h"
#include "engine/platform/gl_resources.h"
#include "engine/platform/gl_shadow_pass.h"
#include "engine/platform/gl_sky_pass.h"
#include "engine/platform/gl_stretch.h"
#include "engine/platform/gl_target.h"
#include "engine/platform/thread_spread.h"
#include "engine/render/render_scale.h"
#include "engine/render/still_frame.h"

namespace engine {

class Camera;
class QualitySettings;
class RenderWorld;

class GlRenderer final : public Renderer {
public:
    using Stats = GlFrameStats;

    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// False when a program failed to build (the log says which).
    bool ok() const { return ok_; }
    /// Frames go to the window's framebuffer of that many pixels.
    void setWindowOutput(int width, int height);
    /// Frames go to an image of the renderer's own (read back with readPixels).
    void setOffscreenOutput(int width, int height);
    int outputWidth() const { return outW_; }
    int outputHeight() const { return outH_; }

    /// Draws the frame, unless it would draw the picture already shown: then that picture
    /// stays in the output (see drewLastFrame).
    void render(Scene& scene) override;
    /// Whether the last render drew a new picture; false when it left the shown one (nothing
    /// visible changed), so a window need not be swapped.
    bool drewLastFrame() const { return drawn_; }
    /// The next frame is drawn whatever it shows: the shown picture was lost (a window
    /// uncovered, a context that keeps no back buffer).
    void repaint() { still_.invalidate(); }
    /// Uploads the meshes and textures of renderers registered since the last call; render
    /// does this too, so a scene load can call it before the first frame.
    void prepare(Scene& scene);
    /// The last frame's pixels, RGBA8, first row at the top.
    bool readPixels(std::vector<uint8_t>& rgba);
    const Stats& stats() const { return stats_; }
    /// Meshes the renderer holds on the GL side.
    size_t meshesHeld() const { return resources_.meshesHeld(); }
    /// The share of the output the 3D scene is drawn at; the run loop reports each frame's
    /// time to it. Starts again from the preset's scale whenever the quality changes.
    RenderScale& renderScale() { return renderScale_; }
    /// Whether the HUD is kept in an image of its own and drawn again only where it changed (on
    /// by default); off, it is drawn whole onto every frame. Switched on again, the image is
    /// brought up to date from the frame it last showed.
    void setHudImage(bool on) { hud_.setImageOn(on); }
    /// Whether a scene drawn smaller is stretched to the output, with the HUD image laid over
    /// it, by the processor instead of a GL pass (off by default; the raster policy switches it
    /// on for a software rasteriser, which shades that full-window pass several times slower).
    void setStretchOnCpu(bool on) { stretchOnCpu_ = on; }
    bool stretchOnCpu() const { return stretchOnCpu_; }
    /// Threads the processor's stretch shares its rows among, 1 or more.
    void setStretchThreads(int n) { stretchThreads_ = n > 0 ? n : 1; }
    /// Threads held to cores while this renderer draws, the holder told of each frame.
    void holdThreads(std::unique_ptr<CoreHolder> holder) { threadHolder_ = std::move(holder); }
    /// The scene image's size this frame, pixels.
    int sceneWidth() const { return scene_.w; }
    int sceneHeight() const { return scene_.h; }

private:
    /// The scene's image at the render scale and quality's multisampling (and its resolved
    /// copy), the shadow map at the quality's size; mipmapped textures' filter on a change.
    void ensureTargets(const QualitySettings& quality);

    bool ok_ = false;
    GlResources resources_;
    GlLitPass lit_;
    GlBatches batches_;
    GlShadowPass shadow_;
    GlSkyPass sky_;
    GlParticles particles_;
    GlPostPass post_;
    /// One camera's passes, in order, over the scene image.
    GlCameraPass camera_{resources_, batches_, lit_, shadow_, sky_, particles_, post_};
    GlHud hud_;
    GlStretch stretch_;
    bool stretchOnCpu_ = false;
    int stretchThreads_ = 1;
    /// Null unless it was handed one (the software rasteriser's workers, by the raster policy).
    std::unique_ptr<CoreHolder> threadHolder_;
    GlTarget scene_, resolve_, output_;
    bool offscreen_ = false;
    int outW_ = 0, outH_ = 0;
    int maxSamples_ = 0;
    /// The quality settings (of the engine whose scene was drawn) and their version the
    /// targets were last made for.
    const QualitySettings* qualitySeen_ = nullptr;
    uint64_t qualityVersion_ = 0;
    RenderScale renderScale_;
    StillFrame still_;
    bool drawn_ = false;
    Stats stats_;
    long long frames_ = 0;
};

}  // namespace engine
