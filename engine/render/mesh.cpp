/*
 * Does the arithmetic on a mesh's vertex and index arrays: box, smooth normals, merging, checking
 * and release. The methods work directly on the public arrays and index them in parallel, so their
 * sizes must agree. Those that leave new geometry behind raise the version to have it uploaded
 * again, while releasing the arrays leaves the version alone.
 */
#include "engine/render/mesh.h"

#include <cmath>

#include "engine/core/freed_memory.h"

namespace engine {

Bounds Mesh::bounds() const {
    Bounds b;
    // An empty mesh gives a zero box at the origin. Otherwise the first position seeds both
    // corners, so the origin is not drawn into the box of a mesh that lies away from it.
    if (positions.empty()) return b;
    b.min = b.max = positions[0];
    for (const Vec3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

void Mesh::releaseArrays() {
    // Capacities have to be read before the swaps, which leave the vectors with nothing reserved.
    freed_memory::note(positions.capacity() * sizeof(Vec3) + normals.capacity() * sizeof(Vec3) +
                       uvs.capacity() * sizeof(Vec2) + colors.capacity() * sizeof(Vec4) +
                       indices.capacity() * sizeof(uint32_t));
    std::vector<Vec3>().swap(positions);
    std::vector<Vec3>().swap(normals);
    std::vector<Vec2>().swap(uvs);
    std::vector<Vec4>().swap(colors);
    std::vector<uint32_t>().swap(indices);
}

void Mesh::recalculateNormals() {
    normals.assign(positions.size(), Vec3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vec3& a = positions[indices[i]];
        const Vec3& b = positions[indices[i + 1]];
        const Vec3& c = positions[indices[i + 2]];
        // Left unnormalised: its length is twice the triangle's area, so summing it weights large
        // triangles more.
        const Vec3 n = glm::cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) normals[indices[i + size_t(k)]] += n;
    }
    for (Vec3& n : normals) {
        const float len = glm::length(n);
        // A vertex that no triangle uses, or whose triangles cancel out, has no direction to
        // normalise and gets straight up.
        n = len > 1e-12f ? n / len : kUp;
    }
    ++version;
}

void Mesh::append(const Mesh& o, const Mat4& m) {
    const uint32_t base = uint32_t(positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scaling; it needs an
    // invertible m.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    const bool withColors = !colors.empty() || !o.colors.empty();
    // Vertices already here turn white once either mesh has colours, keeping one colour per
    // position.
    if (withColors && colors.size() < positions.size()) colors.resize(positions.size(), Vec4(1));
    for (size_t i = 0; i < o.positions.size(); ++i) {
        positions.push_back(Vec3(m * Vec4(o.positions[i], 1)));
        normals.push_back(i < o.normals.size() ? glm::normalize(nm * o.normals[i]) : kUp);
        uvs.push_back(i < o.uvs.size() ? o.uvs[i] : Vec2(0));
        if (withColors) colors.push_back(i < o.colors.size() ? o.colors[i] : Vec4(1));
    }
    // A mirroring transform turns the triangles inside out: swap two corners back.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    for (size_t i = 0; i + 2 < o.indices.size(); i += 3) {
        indices.push_back(base + o.indices[i]);
        indices.push_back(base + o.indices[i + (mirrored ? 2 : 1)]);
        indices.push_back(base + o.indices[i + (mirrored ? 1 : 2)]);
    }
    ++version;
}

std::string Mesh::validate() const {
    if (positions.empty()) return "no vertices";
    // The counts are compared first because the loops below index by them.
    if (normals.size() != positions.size()) return "normal count differs from vertex count";
    if (uvs.size() != positions.size()) return "uv count differs from vertex count";
    if (!colors.empty() && colors.size() != positions.size())
        return "colour count differs from vertex count";
    if (indices.empty() || indices.size() % 3 != 0) return "index count is not a multiple of 3";
    for (uint32_t i : indices)
        if (i >= positions.size()) return "index " + std::to_string(i) + " out of range";
    for (size_t i = 0; i < positions.size(); ++i) {
        const Vec3& p = positions[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return "vertex " + std::to_string(i) + " is not finite";
        if (std::fabs(glm::length(normals[i]) - 1.0f) > 1e-3f)
            return "normal " + std::to_string(i) + " is not unit length";
    }
    return {};
}

}  // namespace engine
