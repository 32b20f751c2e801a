/*
 * Turns engine meshes and textures into GL objects on demand and keeps them in two maps keyed by
 * the object's address, with a weak owner and a version that decide whether a held copy still
 * stands. Mesh vertices are interleaved in the shared scratch array before upload, and large
 * meshes also have their triangles regrouped into clusters. Instance placements pass through the
 * same scratch array into a single buffer that every instanced vertex array reads, so a new upload
 * replaces the last batch's placements. Entries stay until collectGarbage finds their owner gone,
 * and the GL context must be current for uploads and frees alike.
 */
#include "engine/platform/gl_resources.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

namespace {

constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4
// Meshes of more triangles than this are split into patches culled one by one.
constexpr size_t kClusterMinTriangles = 2048;
constexpr size_t kClusterTriangles = 512;  // aimed-for triangles in a patch
// The packing buffer is kept between uploads up to this size (instances, particles).
constexpr size_t kScratchKeepFloats = 1 << 16;

// Position, normal, uv and colour from the bound array buffer, as meshFor packs them.
void vertexLayout() {
    // The layout is recorded in whichever vertex array is bound, reading whichever array buffer is
    // bound, so the caller binds both first.
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    const int sizes[4] = {3, 3, 2, 4};
    size_t off = 0;
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(off * sizeof(float)));
        // Offsets run 0, 3, 6 and 8 floats, so colour starts at byte 32 of a 48-byte vertex.
        off += size_t(sizes[a]);
    }
}

}  // namespace

GlResources::GlResources() {
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);
    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // GL's default minification filter expects mipmaps; with this single level the texture would
    // count as incomplete and not read white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlResources::~GlResources() {
    for (auto& [k, m] : meshes_) freeMesh(m);
    glDeleteBuffers(1, &instanceVbo_);
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &white_);
    glDeleteVertexArrays(1, &emptyVao_);
}

GlMesh* GlResources::meshFor(const std::shared_ptr<Mesh>& m) {
    if (!m) return nullptr;
    // Held already (a mesh released after its upload has no arrays left to check).
    if (auto it = meshes_.find(m.get()); it != meshes_.end()) {
        GlMesh& held = it->second;
        // The address alone proves nothing: a new mesh may be allocated where a dead one was. The
        // owner check catches that, the version check catches edits.
        if (held.vao && held.version == m->version && held.owner.lock() == m) return &held;
    }
    if (m->indices.empty() || m->positions.empty()) return nullptr;
    // References into an unordered_map survive later inserts, so the returned pointer holds until
    // collectGarbage erases the entry. A changed mesh reuses its GL names, which keeps an
    // instanced vertex array made earlier pointing at the right buffers.
    GlMesh& g = meshes_[m.get()];
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.owner = m;
    g.version = m->version;
    const size_t n = m->positions.size();
    scratch_.resize(n * kFloatsPerVertex);
    for (size_t i = 0; i < n; ++i) {
        float* v = &scratch_[i * kFloatsPerVertex];
        const Vec3 p = m->positions[i];
        // Optional arrays may be short or empty: the missing normals point up, missing uvs are
        // zero and missing colours are white.
        const Vec3 nn = i < m->normals.size() ? m->normals[i] : kUp;
        const Vec2 uv = i < m->uvs.size() ? m->uvs[i] : Vec2(0);
        const Vec4 c = i < m->colors.size() ? m->colors[i] : Vec4(1);
        const float vals[kFloatsPerVertex] = {p.x,  p.y,  p.z, nn.x, nn.y, nn.z,
                                              uv.x, uv.y, c.x, c.y,  c.z,  c.w};
        std::memcpy(v, vals, sizeof vals);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch_.size() * sizeof(float)), scratch_.data(),
                 GL_STATIC_DRAW);
    // Large meshes: triangles regrouped by where their centres fall on a grid over the two
    // longest sides of the bounds, each cell one cluster with its own bounding sphere.
    const Bounds b = m->bounds();
    g.clusters.clear();
    const size_t tris = m->indices.size() / 3;
    const std::vector<uint32_t>* indices = &m->indices;
    std::vector<uint32_t> sorted;
    if (tris > kClusterMinTriangles) {
        const Vec3 size = b.max - b.min;
        // Drops the shortest side: bounds of 64 x 5 x 64 give thin = 1, so the grid lies over x
        // and z.
        const int thin = size.x <= size.y && size.x <= size.z ? 0 : size.y <= size.z ? 1 : 2;
        const int ax = thin == 0 ? 1 : 0, az = thin == 2 ? 1 : 2;  // the two longest axes
        // Cells along one side of the grid: 8192 triangles / 512 = 16 patches, whose root gives 4
        // by 4 cells.
        const int side =
            std::max(1, int(std::lround(std::sqrt(double(tris) / double(kClusterTriangles)))));
        auto cellOf = [&](size_t t) {
            Vec3 c(0);
            for (int k = 0; k < 3; ++k) c += m->positions[m->indices[t * 3 + size_t(k)]];
            c /= 3.0f;
            auto slot = [&](int a) {
                // The floor on the span avoids dividing by zero on a flat mesh, and the clamp puts
                // a centre lying on the far edge, which computes to `side`, into the last cell.
                const float span = std::max(size[a], 1e-6f);
                return std::clamp(int((c[a] - b.min[a]) / span * float(side)), 0, side - 1);
            };
            return slot(az) * side + slot(ax);
        };
        std::vector<std::vector<uint32_t>> cells(size_t(side) * size_t(side));
        for (size_t t = 0; t < tris; ++t) {
            auto& cell = cells[size_t(cellOf(t))];
            // A triangle's three indices stay together and in order, so its winding is unchanged.
            for (int k = 0; k < 3; ++k) cell.push_back(m->indices[t * 3 + size_t(k)]);
        }
        sorted.reserve(m->indices.size());
        for (const auto& cell : cells) {
            if (cell.empty()) continue;
            Vec3 lo(1e30f), hi(-1e30f);
            for (uint32_t i : cell)
                lo = glm::min(lo, m->positions[i]), hi = glm::max(hi, m->positions[i]);
            // The sphere takes the middle and half the diagonal of the box round the cell's
            // vertices, in the mesh's own space. Neighbouring spheres may overlap, since triangles
            // are sorted by centre and can reach over a cell's edge.
            g.clusters.push_back({GLsizei(sorted.size()), GLsizei(cell.size()), (lo + hi) * 0.5f,
                                  glm::length(hi - lo) * 0.5f});
            sorted.insert(sorted.end(), cell.begin(), cell.end());
        }
        indices = &sorted;
    }
    // The element buffer binding belongs to the bound vertex array, so this must happen while
    // g.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    // Most meshes (every ground chunk) number fewer vertices than 16 bits count: their
    // indices are held at half the size.
    const bool narrow = n <= 0x10000;
    // 65536 vertices still fit, as the highest index is then 65535. Draws must use this type, and
    // indexBytes to turn a cluster's first index into a byte offset.
    g.indexType = narrow ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    g.indexBytes = narrow ? sizeof(uint16_t) : sizeof(uint32_t);
    if (narrow) {
        const std::vector<uint16_t> narrow(indices->begin(), indices->end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(narrow.size() * sizeof(uint16_t)),
                     narrow.data(), GL_STATIC_DRAW);
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices->size() * sizeof(uint32_t)),
                     indices->data(), GL_STATIC_DRAW);
    }
    vertexLayout();
    glBindVertexArray(0);
    g.indexCount = GLsizei(m->indices.size());
    g.center = b.center();
    g.radius = glm::length(b.extents());
    // Comes last because the bounds, the clusters and the index count are all read from the
    // arrays.
    if (m->releaseAfterUpload) m->releaseArrays();
    // Swapping with an empty vector gives the memory back, which clear() would not. The limit of
    // 65536 floats is passed by meshes of more than 5461 vertices.
    if (scratch_.size() > kScratchKeepFloats) std::vector<float>().swap(scratch_);
    return &g;
}

// Leaves the map entry to the caller; the zeroed names make meshFor and instancedVaoFor generate
// new ones if the entry were used again.
void GlResources::freeMesh(GlMesh& g) {
    glDeleteVertexArrays(1, &g.vao);
    if (g.instancedVao) glDeleteVertexArrays(1, &g.instancedVao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    g.vao = g.instancedVao = g.vbo = g.ibo = 0;
}

GLuint GlResources::instancedVaoFor(GlMesh& g) {
    if (g.instancedVao) return g.instancedVao;
    glGenVertexArrays(1, &g.instancedVao);
    glBindVertexArray(g.instancedVao);
    // An attribute pointer captures the array buffer bound when it is set, so the mesh's buffer is
    // bound for the shared layout and the instance buffer only afterwards.
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    vertexLayout();
    // Locations 4..7 the model matrix's columns, 8..10 the normal matrix's, one set a copy.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei istride = kFloatsPerInstance * sizeof(float);
    for (GLuint c = 0; c < 7; ++c) {
        const GLuint a = 4 + c;
        glEnableVertexAttribArray(a);
        // Float offsets are 0, 4, 8, 12 for the model matrix and 16, 19, 22 for the normal matrix,
        // matching packInstance.
        const size_t at = c < 4 ? size_t(c) * 4 : 16 + size_t(c - 4) * 3;
        glVertexAttribPointer(a, c < 4 ? 4 : 3, GL_FLOAT, GL_FALSE, istride,
                              reinterpret_cast<void*>(at * sizeof(float)));
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return g.instancedVao;
}

GLuint GlResources::textureFor(const std::shared_ptr<Texture>& t) {
    if (!t) return white_;
    // Held already (a texture released after its upload has no pixels left to check).
    if (auto it = textures_.find(t.get()); it != textures_.end()) {
        const GlTexture& held = it->second;
        if (held.id && held.version == t->version && held.owner.lock() == t) return held.id;
    }
    // Too few pixels would let glTexImage2D read past the end of the array, so such a texture
    // draws as white.
    if (t->width <= 0 || t->height <= 0 || t->pixels().size() < t->byteCount()) return white_;
    GlTexture& g = textures_[t.get()];
    if (!g.id) glGenTextures(1, &g.id);
    g.owner = t;
    g.version = t->version;
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Rows are tightly packed; under GL's default alignment of 4, a one-channel row 3 pixels wide
    // would be taken as 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A coverage mask is held as one channel and read as white with that alpha.
    // Without swizzles (WebGL) it goes up as white pixels with the coverage as their alpha.
    const bool mask = gl_api::kDesktop && t->format == Texture::Format::Alpha8;
    std::vector<uint8_t> whiteMask;
    if (!gl_api::kDesktop && t->format == Texture::Format::Alpha8) {
        whiteMask.assign(t->rgba.size() * 4, 255);
        for (size_t i = 0; i < t->rgba.size(); ++i) whiteMask[i * 4 + 3] = t->rgba[i];
    }
    const std::vector<uint8_t>& pixels = whiteMask.empty() ? t->rgba : whiteMask;
    const GLint inner = mask ? GL_R8 : GL_RGBA8;
    const GLenum layout = mask ? GL_RED : GL_RGBA;
    const int bpp = whiteMask.empty() ? t->bytesPerPixel() : 4;
    if constexpr (gl_api::kDesktop) {
        // Set for ordinary textures as well, because a reused name may still carry the swizzle of
        // a mask.
        const GLint swizzle[4] = {mask ? GL_ONE : GL_RED, mask ? GL_ONE : GL_GREEN,
                                  mask ? GL_ONE : GL_BLUE, mask ? GL_RED : GL_ALPHA};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    // Rows go up as they are stored: texture coordinate v = 0 is the first (top) row.
    glTexImage2D(GL_TEXTURE_2D, 0, inner, t->width, t->height, 0, layout, GL_UNSIGNED_BYTE,
                 pixels.data());
    const bool mips = t->filter == Texture::Filter::Mipmapped;
    if (mips) {
        // Box-filtered levels made here: the driver's own mipmap path may first have to
        // compile a blit program, a stall we do not want while a scene loads.
        std::vector<uint8_t> prev(pixels), next;
        int w = t->width, h = t->height;
        for (int level = 1; w > 1 || h > 1; ++level) {
            // Halves round down but stop at 1, so 5 x 3 goes to 2 x 1 and then 1 x 1.
            const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
            next.assign(size_t(nw) * size_t(nh) * size_t(bpp), 0);
            for (int y = 0; y < nh; ++y)
                for (int x = 0; x < nw; ++x)
                    for (int c = 0; c < bpp; ++c) {
                        // The clamp matters once a side is 1 pixel: both samples then read that
                        // same pixel.
                        const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
                        auto px = [&](int xx, int yy) {
                            return int(prev[(size_t(yy) * size_t(w) + size_t(xx)) * size_t(bpp) +
                                            size_t(c)]);
                        };
                        next[(size_t(y) * size_t(nw) + size_t(x)) * size_t(bpp) + size_t(c)] =
                            uint8_t((px(x0, y0) + px(x1, y0) + px(x0, y1) + px(x1, y1) + 2) / 4);
                    }
            glTexImage2D(GL_TEXTURE_2D, level, inner, nw, nh, 0, layout, GL_UNSIGNED_BYTE,
                         next.data());
            prev.swap(next);
            w = nw, h = nh;
        }
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    g.mips = mips;
    glTexParameteri(
        GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
        mips ? mipFilter() : (t->filter == Texture::Filter::Nearest ? GL_NEAREST : GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    t->filter == Texture::Filter::Nearest ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = t->wrap == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // `pixels` may refer to the texture's own array, so it is released only after the last level
    // is made.
    if (t->releaseAfterUpload) t->releasePixels();
    return g.id;
}

void GlResources::collectGarbage() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            freeMesh(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            // Counted because GL may hand the freed name to a new texture, so a remembered name
            // alone does not identify a texture.
            ++texturesDeleted_;
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

GLint GlResources::mipFilter() const {
    return trilinear_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
}

void GlResources::applyMipFilter(bool trilinear) {
    trilinear_ = trilinear;
    for (auto& [key, t] : textures_)
        if (t.mips) {
            // This replaces the 2D texture bound on the active unit, so a pass must bind its own
            // afterwards.
            glBindTexture(GL_TEXTURE_2D, t.id);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipFilter());
        }
}

void GlResources::packInstance(float* out, const Mat4& model) {
    // The inverse transpose keeps normals perpendicular under uneven scale: a model stretched by 2
    // along x scales the normal's x by 0.5. The model's upper 3x3 must be invertible.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
    std::memcpy(out, glm::value_ptr(model), 16 * sizeof(float));
    std::memcpy(out + 16, glm::value_ptr(nm), 9 * sizeof(float));
}

void GlResources::bufferInstances() {
    // The whole scratch array is sent, so it must hold exactly the batch's floats, and the draw
    // has to come before the next upload.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch_.size() * sizeof(float)), scratch_.data(),
                 GL_STREAM_DRAW);
}

}  // namespace engine
