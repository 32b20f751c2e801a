/*
 * Builds meshes from shape parameters, a height grid or a path, each call returning a new Mesh
 * that the caller may share. The builders order corners so that cross(b - a, c - a) points out of
 * the surface, and they repeat vertices where normals or texture coordinates must break. Segment
 * counts too small to form the shape are raised to a minimum. For the ground, a list of sample
 * stops is chosen first, then triangles are laid between them, and a vertex is made the first time
 * it is asked for. Ground from an invalid grid and ribbons from fewer than two points come back as
 * empty meshes.
 */
#include "engine/render/mesh_kit.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// A quad centred on c facing n; u is half of one side, v runs along cross(n, u) for halfV.
void addQuad(Mesh& m, Vec3 c, Vec3 n, Vec3 u, float halfV, Vec2 uvScale = Vec2(1)) {
    // u must be perpendicular to n and not zero. Taking v from cross(n, u) makes cross(u, v) point
    // along n, so the fixed index order below faces outward for whichever side is asked.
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

namespace mesh_kit {

// Only the four upright edges are rounded; the top and bottom meet the sides at a sharp edge. The
// outline is made once and used for both the side strip and the two fans.
MeshPtr roundedBox(Vec3 size, float radius, int cornerSegments) {
    auto m = std::make_shared<Mesh>();
    m->name = "rounded box";
    const Vec3 h = size * 0.5f;
    // A larger radius would push the corner centres past the middle and make the outline cross
    // itself.
    const float r = std::clamp(radius, 0.0f, std::min(h.x, h.z));
    const int seg = std::max(1, cornerSegments);
    // The outline seen from above, anticlockwise from +X towards +Z, with its outward normals.
    std::vector<Vec3> rim, out;
    const Vec2 centres[4] = {
        {h.x - r, h.z - r}, {-(h.x - r), h.z - r}, {-(h.x - r), -(h.z - r)}, {h.x - r, -(h.z - r)}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= seg; ++i) {
            // Each corner covers a quarter turn, both ends included. With two segments, corner 1
            // gets 90, 135 and 180 degrees. One corner's last normal equals the next one's first,
            // so the straight side between them shades flat.
            const float a = (float(c) + float(i) / float(seg)) * kPi * 0.5f;
            const Vec3 n{std::cos(a), 0, std::sin(a)};
            rim.push_back({centres[c].x + n.x * r, 0, centres[c].y + n.z * r});
            out.push_back(n);
        }
    const size_t n = rim.size();
    float perimeter = 0;
    for (size_t i = 0; i < n; ++i) perimeter += glm::length(rim[(i + 1) % n] - rim[i]);
    // Sides: a strip round the outline, smooth across the rounded corners.
    float run = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const float len = glm::length(rim[j] - rim[i]);
        // With a zero radius all points of a corner coincide; skipping those segments avoids side
        // quads without area.
        if (len < 1e-6f) continue;
        const uint32_t b = uint32_t(m->positions.size());
        // The texture goes round the outline once, in proportion to length. Every quad has its own
        // four vertices, so the last one can end at 1 while the first starts at 0.
        const float u0 = run / perimeter, u1 = (run + len) / perimeter;
        run += len;
        const Vec3 p[4] = {rim[i] - Vec3(0, h.y, 0), rim[i] + Vec3(0, h.y, 0),
                           rim[j] + Vec3(0, h.y, 0), rim[j] - Vec3(0, h.y, 0)};
        const Vec3 nn[4] = {out[i], out[i], out[j], out[j]};
        const Vec2 t[4] = {{u0, 0}, {u0, 1}, {u1, 1}, {u1, 0}};
        for (int k = 0; k < 4; ++k) {
            m->positions.push_back(p[k]);
            m->normals.push_back(nn[k]);
            m->uvs.push_back(t[k]);
        }
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m->indices.push_back(b + k);
    }
    // Top and bottom: fans round their middles.
    for (float side : {1.0f, -1.0f}) {
        const uint32_t b = uint32_t(m->positions.size());
        const Vec3 up{0, side, 0};
        m->positions.push_back(up * h.y);
        m->normals.push_back(up);
        m->uvs.push_back({0.5f, 0.5f});
        for (const Vec3& p : rim) {
            m->positions.push_back(p + up * h.y);
            m->normals.push_back(up);
            m->uvs.push_back({p.x / size.x + 0.5f, p.z / size.z + 0.5f});
        }
        for (uint32_t i = 0; i < uint32_t(n); ++i) {
            const uint32_t a = b + 1 + i, c = b + 1 + (i + 1) % uint32_t(n);
            // The rim runs from +X towards +Z, which is downward-facing by the cross product, so
            // the top takes the later point first and the bottom keeps the rim's order.
            m->indices.insert(m->indices.end(), {b, side > 0 ? c : a, side > 0 ? a : c});
        }
    }
    return m;
}

// Six separate quads make 24 vertices: corners are not shared, which keeps each face's normal flat
// and gives each face the whole texture.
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
        // Columns are bottom and top pairs, so a is the bottom of column i, a + 1 its top, and b
        // the bottom of the next column.
        const uint32_t a = uint32_t(2 * i), b = a + 2;
        // Seen from outside, going round +X -> +Z is clockwise on the left-handed screen.
        for (uint32_t idx : {a, a + 1, b, b, a + 1, b + 1}) m->indices.push_back(idx);
    }
    for (int cap = 0; cap < 2; ++cap) {
        const Vec3 n = cap ? kUp : -kUp;
        // The caps get vertices of their own because their normals point along the axis, not
        // outward as on the side. With 8 segments the side has 18 vertices and each cap 10.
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
            // The ring repeats its first point at the end, so q needs no wrap to the start.
            const uint32_t p = centre + 1 + uint32_t(i), q = p + 1;
            if (cap)
                m->indices.insert(m->indices.end(), {centre, q, p});
            else
                m->indices.insert(m->indices.end(), {centre, p, q});
        }
    }
    return m;
}

// A grid of rings + 1 rows and seg + 1 columns, with the last column repeating the first at u = 1.
// The pole rows hold seg + 1 vertices at one point, each with its own u.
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
            // In the top row a and b are both at the pole, and in the bottom row c and d are, so
            // that half of the cell has no area and is left out. This leaves 2 * seg * (rings - 1)
            // triangles.
            if (j != 0) m->indices.insert(m->indices.end(), {a, b, c});
            if (j != rings - 1) m->indices.insert(m->indices.end(), {b, d, c});
        }
    return m;
}

// Lies flat at y = 0, centred on the origin, with (sub + 1) squared vertices. The texture
// coordinates run from 0 to uvRepeat across the whole plane, whatever its size.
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

namespace {

// Sample coordinates 0, step, 2 step, ... up to `cells`, the last one always included.
std::vector<int> stops(int cells, int step) {
    std::vector<int> out;
    // For 10 cells and a step of 4 this gives 0, 4, 8, 10: the last gap may be shorter than the
    // others. A step below 1 counts as 1, or the loop would not advance.
    for (int i = 0; i < cells; i += std::max(1, step)) out.push_back(i);
    out.push_back(cells);
    return out;
}

}  // namespace

// Makes the ground of one patch of the grid, taking every step-th sample inside and a separate
// step along each edge. Two patches that use the same samples along their common border meet there
// without gaps, even when their inner steps differ.
MeshPtr terrain(const HeightGrid& g, const TerrainPaint& paint, const TerrainPatch& patch) {
    auto m = std::make_shared<Mesh>();
    m->name = "terrain";
    if (!g.valid()) return m;
    // The start is held at least one cell before the grid's far side. A negative cell count means
    // up to the grid's end: with 65 columns and x0 = 32, cx becomes 32.
    const int x0 = std::clamp(patch.x0, 0, g.columns - 2), z0 = std::clamp(patch.z0, 0, g.rows - 2);
    const int cx =
        patch.cellsX < 0 ? g.columns - 1 - x0 : std::clamp(patch.cellsX, 1, g.columns - 1 - x0);
    const int cz =
        patch.cellsZ < 0 ? g.rows - 1 - z0 : std::clamp(patch.cellsZ, 1, g.rows - 1 - z0);
    // An inner step that leaves fewer than two cells a side has no inside to stitch to.
    const int step = std::max(1, std::min({patch.step, cx / 2, cz / 2}));

    // One vertex per sample used, made when a triangle first needs it.
    std::vector<uint32_t> slot(size_t(cx + 1) * size_t(cz + 1), UINT32_MAX);
    // Takes sample coordinates within the patch and returns the vertex's index. UINT32_MAX in slot
    // marks a sample without a vertex; later calls get the stored index, so neighbouring triangles
    // share it.
    auto vertex = [&](int lx, int lz) {
        uint32_t& v = slot[size_t(lz) * size_t(cx + 1) + size_t(lx)];
        if (v != UINT32_MAX) return v;
        v = uint32_t(m->positions.size());
        const int x = x0 + lx, z = z0 + lz;
        const Vec3 p = g.origin + Vec3(float(x) * g.cellSize, g.at(x, z), float(z) * g.cellSize);
        // Taken from the whole grid, not from the patch's triangles, so a border sample has the
        // same normal in both patches and at every step.
        const Vec3 n = g.normalAt(x, z);
        m->positions.push_back(
            patch.relative ? Vec3(float(lx) * g.cellSize, p.y, float(lz) * g.cellSize) : p);
        m->normals.push_back(n);
        // Uses the grid's position even when the vertices are relative to the patch, so the
        // texture runs on across patch borders.
        m->uvs.push_back(Vec2(p.x, p.z) * paint.uvPerMetre);
        const float slope = 1.0f - n.y;
        // Rock starts at half of rockSlope and is full at one and a half times it. With rockSlope
        // 0.2, a slope of 0.1 gives 0, 0.2 gives 0.5 and 0.3 gives 1.
        float rock = std::clamp((slope - paint.rockSlope * 0.5f) / std::max(1e-4f, paint.rockSlope),
                                0.0f, 1.0f);
        if (p.y > paint.rockHeight) rock = 1.0f;
        const float r = paint.road ? std::clamp(paint.road(x, z), 0.0f, 1.0f) : 0.0f;
        // The first three weights add up to 1. Rock 0.5 with road 0.4 gives 0.3, 0.3, 0.4; dirt at
        // 0.5 then moves half of the first two into the third, giving 0.15, 0.15, 0.7.
        Vec4 c{(1.0f - rock) * (1.0f - r), rock * (1.0f - r), r, 1.0f};
        if (paint.dirt) {
            const float k = std::clamp(paint.dirt(x, z), 0.0f, 1.0f);
            c = Vec4(c.x * (1 - k), c.y * (1 - k), c.z + (c.x + c.y) * k, c.w);
        }
        m->colors.push_back(c);
        return v;
    };
    // Corners given in sample coordinates of the patch; each triangle is turned to face up.
    using P = glm::ivec2;
    auto tri = [&](P a, P b, P c) {
        // The vertical part of cross(b - a, c - a), in whole numbers so that its sign is exact.
        // Zero means the corners lie on a line when seen from above, and no triangle or vertex is
        // made.
        const long long up =
            (long long)(b.y - a.y) * (c.x - a.x) - (long long)(b.x - a.x) * (c.y - a.y);
        if (up == 0) return;
        if (up < 0) std::swap(b, c);
        for (P q : {a, b, c}) m->indices.push_back(vertex(q.x, q.y));
    };

    const std::vector<int> xs = stops(cx, step), zs = stops(cz, step);
    const size_t nx = xs.size() - 1, nz = zs.size() - 1;
    int edge[4];
    // Edges 0 and 1 are the z = 0 and z = cz sides, running along x; 2 and 3 are the x = 0 and x =
    // cx sides. A step of 0 or less means the inner step.
    for (int i = 0; i < 4; ++i) edge[i] = patch.edgeStep[i] > 0 ? patch.edgeStep[i] : step;
    // Fewer than two cells along a side leaves no inner samples for the ring to join, so such a
    // patch is always made as a plain grid and its edge steps go unused.
    const bool plain = nx < 2 || nz < 2 ||
                       (edge[0] == step && edge[1] == step && edge[2] == step && edge[3] == step);
    // Room for every vertex and triangle up front: a level makes hundreds of these at once, and
    // arrays grown by doubling would hold up to twice what they need until they are uploaded.
    size_t vertices = xs.size() * zs.size(), indices = 6 * nx * nz;
    if (!plain) {
        // Each edge's list includes both of its corners, so the corners are counted twice and the
        // reserve is four vertices over. For 8 by 8 cells at step 2 with one edge at step 1, it
        // reserves 33 for 29 vertices, and exactly 108 indices.
        vertices = (nx - 1) * (nz - 1);
        indices = 6 * (nx - 2) * (nz - 2);
        for (int i = 0; i < 4; ++i) {
            const size_t outer = stops(i < 2 ? cx : cz, edge[i]).size();
            vertices += outer;
            indices += 3 * (outer - 1 + (i < 2 ? nx : nz) - 2);
        }
    }
    m->positions.reserve(vertices);
    m->normals.reserve(vertices);
    m->uvs.reserve(vertices);
    m->colors.reserve(vertices);
    m->indices.reserve(indices);
    if (plain) {
        // A regular grid of cells, split along the same diagonal everywhere; vertices row by row.
        for (int z : zs)
            for (int x : xs) vertex(x, z);
        for (size_t j = 0; j < nz; ++j)
            for (size_t i = 0; i < nx; ++i) {
                const P a{xs[i], zs[j]}, b{xs[i + 1], zs[j]}, c{xs[i], zs[j + 1]},
                    d{xs[i + 1], zs[j + 1]};
                tri(a, c, b);
                tri(b, c, d);
            }
        return m;
    }
    // Inner cells at `step`, then a ring between the inner rectangle and each edge, zipped
    // together from both sides' vertices in order along the edge.
    for (size_t j = 1; j + 1 < nz; ++j)
        for (size_t i = 1; i + 1 < nx; ++i) {
            const P a{xs[i], zs[j]}, b{xs[i + 1], zs[j]}, c{xs[i], zs[j + 1]},
                d{xs[i + 1], zs[j + 1]};
            tri(a, c, b);
            tri(b, c, d);
        }
    // Fills the strip between one patch edge and the inner rectangle's side facing it. Each pass
    // makes one triangle and moves one step along one of the two rows. Neighbouring strips meet on
    // the line from the patch's corner to the inner corner.
    auto zip = [&](bool alongX, int outerFixed, int innerFixed, int edgeStep) {
        const std::vector<int> outer = stops(alongX ? cx : cz, edgeStep);
        const std::vector<int>& in = alongX ? xs : zs;
        const std::vector<int> inner(in.begin() + 1, in.end() - 1);
        auto at = [&](int along, int fixed) { return alongX ? P{along, fixed} : P{fixed, along}; };
        size_t a = 0, b = 0;
        while (a + 1 < outer.size() || b + 1 < inner.size()) {
            // Moves along the outer row while its next sample is not past the inner row's next,
            // and takes whichever row is left once the other ends. With outer 0, 1, 2, ... 8 and
            // inner 2, 4, 6, the outer row goes to 4 before the inner one moves from 2 to 4.
            const bool outerNext =
                b + 1 >= inner.size() || (a + 1 < outer.size() && outer[a + 1] <= inner[b + 1]);
            if (outerNext) {
                tri(at(outer[a], outerFixed), at(outer[a + 1], outerFixed),
                    at(inner[b], innerFixed));
                ++a;
            } else {
                tri(at(outer[a], outerFixed), at(inner[b + 1], innerFixed),
                    at(inner[b], innerFixed));
                ++b;
            }
        }
    };
    zip(true, 0, zs[1], edge[0]);
    zip(true, cz, zs[nz - 1], edge[1]);
    zip(false, 0, xs[1], edge[2]);
    zip(false, cx, xs[nx - 1], edge[3]);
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
        // Repeated points or a vertical stretch leave no level direction, and normalising a zero
        // vector would spoil the vertices.
        if (glm::length(d) < 1e-6f) d = kForward;
        d = glm::normalize(d);
        const Vec3 side = glm::cross(kUp, d) * (width * 0.5f);  // to the right of travel
        // Measured along the path in three dimensions, so the texture does not stretch on slopes.
        // At 0.25 per metre, v reaches 2 after 8 metres.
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
