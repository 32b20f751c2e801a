#pragma once
// The GL side of the scene's meshes and textures: uploaded as they are first drawn, again when
// their version changes, and let go once their owner is gone. Also the buffers every pass packs
// data through (instance placements, a packing scratch) and the white texture drawn in place of
// a missing one.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/texture.h"
#include "engine/platform/gl_api.h"
#include "engine/render/mesh.h"

namespace engine {

/// A mesh on the GL side.
struct GlMesh {
    /// A run of a large mesh's index buffer whose triangles lie in one patch of the mesh,
    /// culled on its own so a half-seen ground chunk draws only the half in view.
    struct Cluster {
        GLsizei first = 0, count = 0;  ///< indices
        Vec3 center{0};
        float radius = 0;
    };
    std::weak_ptr<Mesh> owner;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLuint instancedVao = 0;  ///< the same buffers plus the instance placements; made on first use
    GLsizei indexCount = 0;
    /// Two bytes an index where every vertex number fits, else four.
    GLenum indexType = GL_UNSIGNED_INT;
    size_t indexBytes = 4;
    Vec3 center{0};
    float radius = 0;
    std::vector<Cluster> clusters;  ///< empty for meshes small enough to draw whole
};

class GlResources {
public:
    /// Floats of one instance's placement: model matrix 16, normal matrix 9.
    static constexpr int kFloatsPerInstance = 25;

    GlResources();
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    /// The mesh uploaded (again if it changed); null for a mesh with nothing to draw.
    GlMesh* meshFor(const std::shared_ptr<Mesh>& m);
    /// The texture uploaded (again if it changed); the white texture for none or an empty one.
    GLuint textureFor(const std::shared_ptr<Texture>& t);
    /// The mesh's vertex array with the instance buffer's placements added, made on first use.
    GLuint instancedVaoFor(GlMesh& g);
    /// Uploads the placements of `count` copies, the k-th placed by modelOf(k), as instance data.
    template <class ModelOf>
    void uploadInstances(size_t count, ModelOf modelOf) {
        scratch_.resize(count * kFloatsPerInstance);
        for (size_t k = 0; k < count; ++k)
            packInstance(&scratch_[k * kFloatsPerInstance], modelOf(k));
        bufferInstances();
    }
    /// Frees the GL side of meshes and textures whose owner is gone.
    void collectGarbage();
    /// Sets the mipmapped textures' minification filter, those held and those made from now
    /// on: between their two nearest sizes when `trilinear` (the quality's choice), else from
    /// the nearest one.
    void applyMipFilter(bool trilinear);
    /// Sets the filter of mipmapped textures made from now on, leaving those held.
    void setTrilinear(bool on) { trilinear_ = on; }

    /// A vertex array of no buffers, for passes whose vertices the shader makes (one
    /// triangle over the whole view).
    GLuint emptyVao() const { return emptyVao_; }
    size_t meshesHeld() const { return meshes_.size(); }
    /// Textures freed so far: a freed texture's name may come back for another.
    uint64_t texturesDeleted() const { return texturesDeleted_; }
    /// Floats packed on their way to a buffer; kept between uploads unless it grew large.
    std::vector<float>& scratch() { return scratch_; }

private:
    static void packInstance(float* out, const Mat4& model);
    void bufferInstances();
    static void freeMesh(GlMesh& g);
    /// Minification filter of mipmapped textures under the quality's choice.
    GLint mipFilter() const;

    struct GlTexture {
        std::weak_ptr<Texture> owner;
        uint64_t version = 0;
        GLuint id = 0;
        bool mips = false;
    };
    std::unordered_map<const Mesh*, GlMesh> meshes_;
    std::unordered_map<const Texture*, GlTexture> textures_;
    GLuint white_ = 0;
    GLuint emptyVao_ = 0;
    GLuint instanceVbo_ = 0;
    std::vector<float> scratch_;
    uint64_t texturesDeleted_ = 0;
    bool trilinear_ = true;
};

}  // namespace engine
