#pragma once
// What a camera (or the sun's shadow) sees of the scene's meshes: the renderers inside its
// frustum and reach, the parts of large meshes in view, and the opaque ones grouped into draws.

#include <cstddef>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/gl_resources.h"

namespace engine {

class Camera;
class GlLitPass;
class MeshRenderer;
class RenderWorld;

/// Copies of one mesh and material drawn as one instanced call from this many on.
inline constexpr size_t kMinInstancedCopies = 4;

/// The largest scale of a placement's three axes.
float maxScale(const Mat4& m);

// Six planes of a GL view-projection matrix, for sphere tests.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m);
    bool sees(const Vec3& c, float r) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

/// Indices [first, first + count) of a mesh to draw.
struct GlRange {
    GLsizei first, count;
};

/// A renderer in view, with the ranges of its mesh to draw.
struct GlItem {
    const MeshRenderer* renderer;
    const GlMesh* mesh;
    Mat4 model;
    float distance;
    size_t firstRange = 0, rangeCount = 0;  ///< into GlBatches::ranges
    Vec3 centre{0};                         ///< world bounding sphere
    float radius = 0;
    unsigned lamps = 0;  ///< the camera's lamps that reach it (opaque items, once batched)
};

/// Opaque items drawn in one call: opaque[first, first + count), all of one mesh and material
/// when count > 1.
struct GlDraw {
    size_t first = 0, count = 1;
    int mode = 0;
    float distance = 0;
    unsigned lamps = 0;  ///< the camera's lamps that reach any of them, one bit each
};

class GlBatches {
public:
    std::vector<GlItem> opaque, transparent, casters;
    std::vector<GlDraw> draws;
    std::vector<GlRange> ranges;
    /// How far the camera passes reach under the quality the frame is drawn at, set by the
    /// renderer each frame: the draw distance in metres, the stretch of small things' draw
    /// distances and the stretch of the distances where meshes turn coarser.
    float drawDistance = 500.0f, detailScale = 1.0f, lodScale = 1.0f;

    /// Appends to ranges the parts of g (placed by model) inside the frustum and, when
    /// maxDistance > 0, within that many metres of from; returns how many were added.
    size_t visibleRanges(const GlMesh& g, const Mat4& model, const Frustum& fr, const Vec3& from,
                         float maxDistance);
    /// The camera's opaque and transparent items: inside the frustum and the quality's draw
    /// distance, opaque near to far by lighting mode, transparent far to near.
    void gatherVisible(RenderWorld& world, const Camera& cam, const Mat4& viewProj,
                       const Vec3& cameraPos, GlResources& resources);
    /// Groups the opaque items into draws: copies of one small mesh and material become one
    /// instanced draw, placed by the nearest of them, once its lit program is built (else it
    /// is queued to be); draws go by mode, then near to far.
    void batchOpaque(GlLitPass& lit);
    /// Uploads the placements of items[first, first + count) as instance data.
    static void uploadInstances(GlResources& resources, const std::vector<GlItem>& items,
                                size_t first, size_t count);
};

}  // namespace engine
