#include "engine/render/mesh_kit.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// A quad centred on c facing n; u is half of one side, v runs along cross(n, u) for halfV.
void addQuad(Mesh& m, Vec3 c, Vec3 n, Vec3 u, float halfV, Vec2 uvScale = Vec2(1)) {
    const Vec3 v = glm::normalize(glm::cross(n, u)) * halfV;
    const uint32_t b = uint32_t(m.positions.size());
    const Vec3 p[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
    const Vec2 t[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(p[i]);
        m.normals.push_back(n);
        m.uvs.push_back(t[i] * uvScale);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(b + i);
}

}  // namespace

Heightfield Heightfield::flat(int columns, int rows, float cellSize) {
    Heightfield h;
    h.columns = std::max(2, columns);
    h.rows = std::max(2, rows);
    h.cellSize = cellSize;
    h.heights.assign(size_t(h.columns) * size_t(h.rows), 0.0f);
    return h;
}

float Heightfield::heightAt(float wx, float wz) const {
    const float fx = std::clamp((wx - origin.x) / cellSize, 0.0f, float(columns - 1));
    const float fz = std::clamp((wz - origin.z) / cellSize, 0.0f, float(rows - 1));
    const int x0 = std::min(int(fx), columns - 2), z0 = std::min(int(fz), rows - 2);
    const float tx = fx - float(x0), tz = fz - float(z0);
    const float a = glm::mix(at(x0, z0), at(x0 + 1, z0), tx);
    const float b = glm::mix(at(x0, z0 + 1), at(x0 + 1, z0 + 1), tx);
    return origin.y + glm::mix(a, b, tz);
}

Vec3 Heightfield::normalAt(int x, int z) const {
    const int xl = std::max(0, x - 1), xr = std::min(columns - 1, x + 1);
    const int zd = std::max(0, z - 1), zu = std::min(rows - 1, z + 1);
    const float dx = (at(xr, z) - at(xl, z)) / (float(xr - xl) * cellSize);
    const float dz = (at(x, zu) - at(x, zd)) / (float(zu - zd) * cellSize);
    return glm::normalize(Vec3(-dx, 1.0f, -dz));
}

namespace mesh_kit {

MeshPtr box(Vec3 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "box";
    const Vec3 h = size * 0.5f;
    addQuad(*m, {h.x, 0, 0}, kRight, {0, 0, h.z}, h.y);
    addQuad(*m, {-h.x, 0, 0}, -kRight, {0, 0, -h.z}, h.y);
    addQuad(*m, {0, h.y, 0}, kUp, {0, 0, h.z}, h.x);
    addQuad(*m, {0, -h.y, 0}, -kUp, {0, 0, -h.z}, h.x);
    addQuad(*m, {0, 0, h.z}, kForward, {-h.x, 0, 0}, h.y);
    addQuad(*m, {0, 0, -h.z}, -kForward, {h.x, 0, 0}, h.y);
    return m;
}

MeshPtr cylinder(float r, float height, int seg) {
    seg = std::max(3, seg);
    auto m = std::make_shared<Mesh>();
    m->name = "cylinder";
    const float hy = height * 0.5f;
    // Side: a ring of seg + 1 columns so the texture seam has its own vertices.
    for (int i = 0; i <= seg; ++i) {
        const float a = 2 * kPi * float(i) / float(seg);
        const Vec3 n{std::cos(a), 0, std::sin(a)};
        for (int k = 0; k < 2; ++k) {
            m->positions.push_back(n * r + Vec3(0, k ? hy : -hy, 0));
            m->normals.push_back(n);
            m->uvs.push_back({float(i) / float(seg), float(k)});
        }
    }
    for (int i = 0; i < seg; ++i) {
        const uint32_t a = uint32_t(2 * i), b = a + 2;
        // Seen from outside, going round +X -> +Z is clockwise on the left-handed screen.
        for (uint32_t idx : {a, a + 1, b, b, a + 1, b + 1}) m->indices.push_back(idx);
    }
    for (int cap = 0; cap < 2; ++cap) {
        const Vec3 n = cap ? kUp : -kUp;
        const uint32_t centre = uint32_t(m->positions.size());
        m->positions.push_back(n * hy);
        m->normals.push_back(n);
        m->uvs.push_back({0.5f, 0.5f});
        for (int i = 0; i <= seg; ++i) {
            const float a = 2 * kPi * float(i) / float(seg);
            m->positions.push_back(Vec3(std::cos(a) * r, n.y * hy, std::sin(a) * r));
            m->normals.push_back(n);
            m->uvs.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int i = 0; i < seg; ++i) {
            const uint32_t p = centre + 1 + uint32_t(i), q = p + 1;
            if (cap)
                m->indices.insert(m->indices.end(), {centre, q, p});
            else
                m->indices.insert(m->indices.end(), {centre, p, q});
        }
    }
    return m;
}

MeshPtr sphere(float r, int seg, int rings) {
    seg = std::max(3, seg);
    rings = std::max(2, rings);
    auto m = std::make_shared<Mesh>();
    m->name = "sphere";
    for (int j = 0; j <= rings; ++j) {
        const float th = kPi * float(j) / float(rings);  // 0 at the top
        for (int i = 0; i <= seg; ++i) {
            const float ph = 2 * kPi * float(i) / float(seg);
            const Vec3 n{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
            m->positions.push_back(n * r);
            m->normals.push_back(n);
            m->uvs.push_back({float(i) / float(seg), 1.0f - float(j) / float(rings)});
        }
    }
    const uint32_t w = uint32_t(seg + 1);
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < seg; ++i) {
            const uint32_t a = uint32_t(j) * w + uint32_t(i), b = a + 1, c = a + w, d = c + 1;
            if (j != 0) m->indices.insert(m->indices.end(), {a, b, c});
            if (j != rings - 1) m->indices.insert(m->indices.end(), {b, d, c});
        }
    return m;
}

MeshPtr plane(float width, float depth, int sub, float uvRepeat) {
    sub = std::max(1, sub);
    auto m = std::make_shared<Mesh>();
    m->name = "plane";
    for (int z = 0; z <= sub; ++z)
        for (int x = 0; x <= sub; ++x) {
            const float fx = float(x) / float(sub), fz = float(z) / float(sub);
            m->positions.push_back({(fx - 0.5f) * width, 0, (fz - 0.5f) * depth});
            m->normals.push_back(kUp);
            m->uvs.push_back(Vec2(fx, fz) * uvRepeat);
        }
    const uint32_t w = uint32_t(sub + 1);
    for (int z = 0; z < sub; ++z)
        for (int x = 0; x < sub; ++x) {
            const uint32_t a = uint32_t(z) * w + uint32_t(x), b = a + 1, c = a + w, d = c + 1;
            // a -> c -> b: cross((0,0,1), (1,0,0)) = +Y.
            m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

MeshPtr terrain(const Heightfield& f, float uvPerMetre, float rockSlope, float rockHeight) {
    auto m = std::make_shared<Mesh>();
    m->name = "terrain";
    const bool road = f.roadMask.size() == f.heights.size();
    for (int z = 0; z < f.rows; ++z)
        for (int x = 0; x < f.columns; ++x) {
            const Vec3 p =
                f.origin + Vec3(float(x) * f.cellSize, f.at(x, z), float(z) * f.cellSize);
            const Vec3 n = f.normalAt(x, z);
            m->positions.push_back(p);
            m->normals.push_back(n);
            m->uvs.push_back(Vec2(p.x, p.z) * uvPerMetre);
            const float slope = 1.0f - n.y;
            float rock =
                std::clamp((slope - rockSlope * 0.5f) / std::max(1e-4f, rockSlope), 0.0f, 1.0f);
            if (p.y > rockHeight) rock = 1.0f;
            const float r =
                road ? std::clamp(f.roadMask[size_t(z) * size_t(f.columns) + size_t(x)], 0.0f, 1.0f)
                     : 0.0f;
            const float grass = (1.0f - rock) * (1.0f - r);
            m->colors.push_back({grass, rock * (1.0f - r), r, 1.0f});
        }
    const uint32_t w = uint32_t(f.columns);
    for (int z = 0; z + 1 < f.rows; ++z)
        for (int x = 0; x + 1 < f.columns; ++x) {
            const uint32_t a = uint32_t(z) * w + uint32_t(x), b = a + 1, c = a + w, d = c + 1;
            m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

MeshPtr ribbon(const std::vector<Vec3>& path, float width, float vPerMetre, float lift) {
    auto m = std::make_shared<Mesh>();
    m->name = "ribbon";
    if (path.size() < 2) return m;
    float along = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        // Direction at a point: the mean of the segments meeting there, flattened.
        Vec3 d = path[std::min(i + 1, path.size() - 1)] - path[i > 0 ? i - 1 : 0];
        d.y = 0;
        if (glm::length(d) < 1e-6f) d = kForward;
        d = glm::normalize(d);
        const Vec3 side = glm::cross(kUp, d) * (width * 0.5f);  // to the right of travel
        if (i > 0) along += glm::length(path[i] - path[i - 1]);
        const Vec3 p = path[i] + Vec3(0, lift, 0);
        m->positions.push_back(p - side);
        m->positions.push_back(p + side);
        for (int k = 0; k < 2; ++k) m->normals.push_back(kUp);
        m->uvs.push_back({0, along * vPerMetre});
        m->uvs.push_back({1, along * vPerMetre});
    }
    for (uint32_t i = 0; i + 1 < path.size(); ++i) {
        const uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;  // a left, b right
        m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
    }
    // Up-facing normals from the triangles, so a ribbon over a slope shades with it.
    m->recalculateNormals();
    return m;
}

}  // namespace mesh_kit
}  // namespace engine
