#pragma once
// The OpenGL 3.3 core renderer: every enabled camera in depth order (sky, opaque pass with
// the sun, lamps, ambient, fog and the sun shadow, transparent pass, particles, the camera's
// post-process pass), then the screen-space UI list over the whole image. Meshes and
// textures are uploaded as their renderers register, and again when their version changes.
// Needs a current GL context for its whole life.

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/renderer.h"
#include "engine/core/texture.h"
#include "engine/core/ui_draw_list.h"
#include "engine/platform/gl_api.h"
#include "engine/platform/gl_program.h"
#include "engine/platform/thread_spread.h"
#include "engine/render/mesh.h"
#include "engine/render/render_scale.h"
#include "engine/render/still_frame.h"
#include "engine/render/stretch_compose.h"
#include "engine/ui/ui_tiles.h"

namespace engine {

class Camera;
class Material;
class MeshRenderer;
class RenderWorld;
struct Frustum;

class GlRenderer final : public Renderer {
public:
    struct Stats {
        int drawCalls = 0;
        long long triangles = 0;
        int particles = 0;
        int cameras = 0;
    };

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
    size_t meshesHeld() const { return meshes_.size(); }
    /// The share of the output the 3D scene is drawn at; the run loop reports each frame's
    /// time to it. Starts again from the preset's scale whenever the quality changes.
    RenderScale& renderScale() { return renderScale_; }
    /// Whether the HUD is kept in an image of its own and drawn again only where it changed (on
    /// by default); off, it is drawn whole onto every frame. Switched on again, the image is
    /// brought up to date from the frame it last showed.
    void setHudImage(bool on) { hudImageOn_ = on; }
    /// Whether a scene drawn smaller is stretched to the output, with the HUD image laid over
    /// it, by the processor instead of a GL pass. On by default on a software rasteriser, which
    /// shades that full-window pass several times slower.
    void setStretchOnCpu(bool on) { stretchOnCpu_ = on; }
    bool stretchOnCpu() const { return stretchOnCpu_; }
    /// The scene image's size this frame, pixels.
    int sceneWidth() const { return scene_.w; }
    int sceneHeight() const { return scene_.h; }

private:
    /// A run of a large mesh's index buffer whose triangles lie in one patch of the mesh,
    /// culled on its own so a half-seen ground chunk draws only the half in view.
    struct Cluster {
        GLsizei first = 0, count = 0;  ///< indices
        Vec3 center{0};
        float radius = 0;
    };
    struct GpuMesh {
        std::weak_ptr<Mesh> owner;
        uint64_t version = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLuint instancedVao =
            0;  ///< the same buffers plus the instance placements; made on first use
        GLsizei indexCount = 0;
        /// Two bytes an index where every vertex number fits, else four.
        GLenum indexType = GL_UNSIGNED_INT;
        size_t indexBytes = 4;
        Vec3 center{0};
        float radius = 0;
        std::vector<Cluster> clusters;  ///< empty for meshes small enough to draw whole
    };
    struct GpuTexture {
        std::weak_ptr<Texture> owner;
        uint64_t version = 0;
        GLuint id = 0;
        bool mips = false;
    };
    /// Minification filter of mipmapped textures under the current quality.
    static GLint mipFilter();
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        bool textures = false;
        int w = 0, h = 0, samples = 0;
    };
    /// Indices [first, first + count) of a mesh to draw.
    struct Range {
        GLsizei first, count;
    };
    struct Item {
        const MeshRenderer* renderer;
        const GpuMesh* mesh;
        Mat4 model;
        float distance;
        size_t firstRange = 0, rangeCount = 0;  ///< into ranges_
        Vec3 centre{0};                         ///< world bounding sphere
        float radius = 0;
        unsigned lamps = 0;  ///< the camera's lamps that reach it (opaque items, once batched)
    };

    /// Opaque items drawn in one call: items_[first, first + count), all of one mesh and
    /// material when count > 1.
    struct Draw {
        size_t first = 0, count = 1;
        int mode = 0;
        float distance = 0;
        unsigned lamps = 0;  ///< the camera's lamps that reach any of them, one bit each
    };

    GpuMesh* meshFor(const std::shared_ptr<Mesh>& m);
    static void freeMesh(GpuMesh& g);
    /// Groups the opaque items into draws: copies of one small mesh and material become one
    /// instanced draw, placed by the nearest of them; draws go by mode, then near to far.
    void batchOpaque();
    void drawOpaque();
    /// Uploads the placements of items_[first, first + count) as instance data.
    void uploadInstances(const std::vector<Item>& items, size_t first, size_t count);
    GLuint instancedVaoFor(GpuMesh& g);
    /// Appends to ranges_ the parts of g (placed by model) inside the frustum and, when
    /// maxDistance > 0, within that many metres of from; returns how many were added.
    size_t visibleRanges(const GpuMesh& g, const Mat4& model, const Frustum& fr, const Vec3& from,
                         float maxDistance);
    GLuint textureFor(const std::shared_ptr<Texture>& t);
    void uploadMaterial(GlProgram& p, const Material& m);
    void ensureTargets();
    /// Without `depth` the target has colour only (the output, where only the HUD is drawn).
    void makeTarget(Target& t, int w, int h, int samples, bool textures, bool depth = true);
    /// Storage of one format, multisampled when samples > 0.
    static GLuint renderbuffer(GLenum format, int w, int h, int samples);
    /// A depth texture, set up for shadow comparisons when `compare`.
    static GLuint depthTexture(int w, int h, bool compare);
    void freeTarget(Target& t);
    void renderShadow(RenderWorld& world, Camera* reference);
    void renderCamera(RenderWorld& world, Camera& cam);
    void drawItems(const std::vector<Item>& items);
    /// One item, lit by the camera lamps in `lamps` (one bit each).
    void drawItem(const Item& item, unsigned lamps);
    void drawParticles(RenderWorld& world, Camera& cam, const Mat4& viewProj);
    void postProcess(Camera& cam, const Material& m, int vx, int vy, int vw, int vh);
    /// The frame's HUD and menus into ui_list_, drawn after the cameras by drawUi.
    void buildUi(Scene& scene);
    /// ui_list_ straight onto the bound framebuffer.
    void drawUi();
    /// The UI's blending and program with ui_list_ uploaded, for drawUiCommands; endUi undoes.
    void beginUi();
    void endUi();
    /// Draws ui_list_'s commands, each within its clip; with `within`, only their parts there.
    void drawUiCommands(const PixelRect* within);
    /// Brings the HUD image up to date where this frame's UI differs from the last; false when
    /// the UI is better drawn straight onto the output (none, or nearly all of it changed).
    bool updateHudImage();
    /// The scene image stretched to the output by a textured quad (a software rasteriser filters
    /// it for less than its scaling blit does, at the same sampling points); with `underHud`,
    /// the HUD image laid over it in the same pass where the HUD shows something. False when a
    /// program is missing.
    bool stretchScene(GLuint sceneTexture, bool underHud);
    /// The HUD image blended over the output where it shows something.
    bool layHud();
    /// The scene image (read from the framebuffer `from`: the scene's, or its resolved copy)
    /// stretched to the output by the processor, the HUD image over it when `underHud`.
    bool stretchSceneOnCpu(GLuint from, bool underHud);
    /// Brings hudBytes_ up to date with the HUD image.
    void readHudImage();
    /// Draws the rectangles (output pixels, origin top left) with `p`.
    void drawRects(GlProgram& p, const std::vector<PixelRect>& rects);
    void collectGarbage();
    /// GL's row of a rectangle's bottom edge (its rows count up from the output's bottom).
    int glBottom(const PixelRect& r) const { return outH_ - (r.y + r.h); }

    bool ok_ = false;
    /// Everything the lit programs share for one camera, handed to each variant on first use.
    struct CameraUniforms {
        Mat4 viewProj{1.0f}, shadowVP{1.0f}, projectorVP{1.0f};
        Vec3 cameraPos{0}, ambient{0}, sunDir{0, 1, 0}, sunColor{0}, fogColor{0};
        Vec4 projectorColor{1};
        float fogDensity = 0;
        bool shadow = false, fog = false, projector = false;
        int lampCount = 0;
        Vec4 lampPos[8], lampColor[8];
        Vec3 lampDir[8];
        GLuint projectorTex = 0;
    };
    static int modeOf(const Material& m);
    /// Variant key: mode (2 bits), then projector, shadow, fog, lamps, instanced, and lamps
    /// lit per vertex (the quality's choice).
    int litKey(int mode, bool lamps, bool instanced = false) const;
    /// The lit program of that key, compiled on first request.
    GlProgram& litProgram(int key);
    /// The lit program for `mode`, its camera uniforms set and, when `lamps` has bits, those
    /// of the camera's lamps (one bit each) as its lamp list.
    GlProgram& useLit(int mode, bool instanced = false, unsigned lamps = 0);
    /// The camera's lamps whose light reaches the sphere, one bit each.
    unsigned lampsReaching(const Vec3& centre, float radius) const;

    struct LitVariant {
        std::unique_ptr<GlProgram> program;
        long long pass = -1;
        unsigned lamps = ~0u;  ///< the lamps its list holds now
    };
    std::unordered_map<int, LitVariant> lit_;
    GlProgram* litCurrent_ = nullptr;
    std::vector<int> warmUp_;  ///< variants to build after the frame, one a frame
    long long pass_ = 0;
    CameraUniforms cu_;
    /// A program a frame may not need (shadows off, no particles, no post pass): compiled on
    /// first use, or by prepare when the scene will use it, so a run never pays for the rest.
    struct LazyProgram {
        const char* name;
        const char* vertex;
        const char* fragment;
        std::array<const char*, 3> samplers;  ///< set to units 0, 1, ... once built; null: none
        GlProgram program;
        bool tried = false;
    };
    /// The program, built now if it was not yet; null when it failed to build.
    GlProgram* lazy(LazyProgram& p);
    GlProgram ui_;
    LazyProgram shadow_, shadowInstanced_, sky_, post_, particle_, upscale_, hudOverScene_;
    GLuint emptyVao_ = 0, particleVao_ = 0, particleVbo_ = 0, uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    GLuint white_ = 0;
    GLuint rectsVao_ = 0, rectsVbo_ = 0;
    std::vector<float> rectVertices_;
    /// The HUD in an image of its own (colour multiplied by alpha), drawn again only where it
    /// changed; fresh when it holds the last frame's UI.
    Target hud_;
    bool hudFresh_ = false;
    bool hudImageOn_ = true;
    UiTiles uiTiles_;
    std::vector<uint64_t> uiTextureKeys_;
    std::vector<PixelRect> inkedRuns_, bareRuns_;
    /// The processor's stretch: the scene and HUD images read back, the picture composed from
    /// them, and (for a window) a texture that holds it on its way to the window.
    bool stretchOnCpu_ = false;
    int cpuThreads_ = 1;
    /// On a software rasteriser with a few cores: its workers, held to a core each while other
    /// programs leave those cores free. Null elsewhere.
    std::unique_ptr<CoreHolder> coreHolder_;
    StretchCompose compose_;
    std::vector<uint8_t> sceneBytes_, hudBytes_, composedBytes_;
    /// Parts of the HUD image drawn since hudBytes_ last read them; all of it when hudAllUnread_.
    std::vector<PixelRect> hudUnread_;
    bool hudAllUnread_ = true;
    Target composed_;
    uint64_t texturesDeleted_ = 0;  ///< a deleted texture's name may come back for another
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    Mat4 shadowVP_{1.0f};
    bool shadowOn_ = false;
    Target scene_, resolve_, output_;
    bool offscreen_ = false;
    int outW_ = 0, outH_ = 0;
    int maxSamples_ = 0;
    uint64_t qualityVersion_ = 0;
    RenderScale renderScale_;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    std::vector<Item> opaque_, transparent_, casters_;
    std::vector<Draw> draws_;
    GLuint instanceVbo_ = 0;
    std::vector<Range> ranges_;
    std::vector<float> scratch_;
    UiDrawList ui_list_;
    StillFrame still_;
    bool drawn_ = false;
    const Material* boundMaterial_ = nullptr;
    Stats stats_;
    long long frames_ = 0;
    Vec3 cameraPos_{0};
};

}  // namespace engine
