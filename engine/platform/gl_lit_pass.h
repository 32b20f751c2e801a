#pragma once
// The lit programs and what one camera hands them: one variant per lighting mode, fog, sun
// shadow, projector, lamps and instancing, compiled on first need (or after a frame, one a
// frame, where a draw can wait), and the opaque and transparent items drawn with them.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/gl_frame_stats.h"
#include "engine/platform/gl_program.h"

namespace engine {

class GlBatches;
class GlResources;
class Material;
class RenderWorld;
struct GlItem;

class GlLitPass {
public:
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

    /// 0 lit, 1 unlit (and particles), 2 terrain.
    static int modeOf(const Material& m);
    /// Variant key: mode (2 bits), then projector, shadow, fog, lamps, instanced, and lamps
    /// lit per vertex (the quality's choice).
    int key(int mode, bool lamps, bool instanced = false) const;
    /// The lit program of that key, compiled on first request.
    GlProgram& program(int key);
    bool built(int key) const { return variants_.count(key) > 0; }
    /// The variant is compiled after a frame, one a frame; `once`: unless it is queued already.
    void buildLater(int key, bool once = true);
    /// Whether variants wait to be compiled.
    bool buildsPending() const { return !later_.empty(); }
    /// Compiles the last variant queued.
    void buildOneLater();

    /// The uniforms the next camera's draws get; prepare sets the flags that pick variants.
    CameraUniforms& uniforms() { return cu_; }
    /// Whether lamps are lit per pixel (else per vertex): the quality's choice, set by the
    /// renderer each frame.
    void setPixelLamps(bool on) { pixelLamps_ = on; }
    /// Sets the camera's uniforms from the world (sun, ambient, fog, the lamps nearest the
    /// camera, the first projector) and binds the shadow map (0 without one) and the
    /// projector's texture.
    void beginCamera(RenderWorld& world, const Mat4& viewProj, const Vec3& cameraPos,
                     GLuint shadowMap, const Mat4& shadowVP, GlResources& resources);
    /// The camera's lamps whose light reaches the sphere, one bit each.
    unsigned lampsReaching(const Vec3& centre, float radius) const;

    /// The batched opaque draws.
    void drawOpaque(GlBatches& batches, GlResources& resources, GlFrameStats& stats);
    /// Items one by one, each lit by the lamps that reach it.
    void drawItems(const std::vector<GlItem>& items, const GlBatches& batches,
                   GlResources& resources, GlFrameStats& stats);

private:
    /// The lit program for `mode`, its camera uniforms set and, when `lamps` has bits, those
    /// of the camera's lamps (one bit each) as its lamp list.
    GlProgram& use(int mode, bool instanced = false, unsigned lamps = 0);
    void uploadMaterial(GlProgram& p, const Material& m, GlResources& resources);
    /// One item, lit by the camera lamps in `lamps` (one bit each).
    void drawItem(const GlItem& item, unsigned lamps, const GlBatches& batches,
                  GlResources& resources, GlFrameStats& stats);

    struct Variant {
        std::unique_ptr<GlProgram> program;
        long long pass = -1;
        unsigned lamps = ~0u;  ///< the lamps its list holds now
    };
    std::unordered_map<int, Variant> variants_;
    GlProgram* current_ = nullptr;
    std::vector<int> later_;  ///< variants to build after the frame, one a frame
    long long pass_ = 0;
    CameraUniforms cu_;
    bool pixelLamps_ = true;
    const Material* boundMaterial_ = nullptr;
};

}  // namespace engine
