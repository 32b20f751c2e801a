/*
 * Tests bounding spheres against the camera's frustum and reach, first whole meshes and then the
 * clusters of large ones, and turns the survivors into lists of draws. gatherVisible comes first
 * and refills opaque, transparent and ranges; batchOpaque then reorders opaque and fills draws.
 * Items point into ranges, and draws into opaque, by index, so growing or sorting a vector keeps
 * an item's ranges valid, but opaque must not be reordered once draws is filled.
 */
#include "engine/platform/gl_batches.h"

#include <algorithm>

#include "engine/platform/gl_lit_pass.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"

namespace engine {

// The first three columns are the images of the axes, so their lengths are the scales: scales of
// 1, 2 and 3 give 3, and a sphere of radius 2 is then tested as one of 6.
float maxScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

// A point is inside when -w <= x, y, z <= w in clip space, so each plane is the matrix's fourth
// row plus or minus another; the transpose makes rows reachable as columns. Dividing by the
// normal's length makes sees() measure in world units, which its comparison with a radius needs.
Frustum::Frustum(const Mat4& m) {
    const Mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
}

size_t GlBatches::visibleRanges(const GlMesh& g, const Mat4& model, const Frustum& fr,
                                const Vec3& from, float maxDistance) {
    // Where this call's ranges begin: merging stops here, so a range of the item before is never
    // stretched.
    const size_t before = ranges.size();
    // A mesh without clusters is not tested here; gatherVisible has already tested its whole
    // sphere.
    if (g.clusters.empty()) {
        ranges.push_back({0, g.indexCount});
        return 1;
    }
    const float scale = maxScale(model);
    for (const GlMesh::Cluster& c : g.clusters) {
        const Vec3 centre = Vec3(model * Vec4(c.center, 1));
        const float r = c.radius * scale;
        // Measured to the sphere's near side: with a reach of 100, a cluster 120 away with radius
        // 30 stays, as it begins at 90.
        if (maxDistance > 0 && glm::length(centre - from) - r > maxDistance) continue;
        if (!fr.sees(centre, r)) continue;
        // Neighbours in the buffer draw as one call.
        if (ranges.size() > before && ranges.back().first + ranges.back().count == c.first)
            ranges.back().count += c.count;
        else
            ranges.push_back({c.first, c.count});
    }
    return ranges.size() - before;
}

void GlBatches::gatherVisible(RenderWorld& world, const Camera& cam, const Mat4& viewProj,
                              const Vec3& cameraPos, GlResources& resources) {
    opaque.clear();
    transparent.clear();
    ranges.clear();
    const Frustum fr(viewProj);
    const float far = std::min(cam.farClip, drawDistance);
    for (MeshRenderer* mr : world.renderers()) {
        // The sorts below and the lit pass dereference the material, so a renderer without one
        // must drop out here.
        if (!mr->material || mr->material->shading == Material::Shading::Sky) continue;
        GlMesh* g = resources.meshFor(mr->mesh);
        if (!g) continue;
        const Mat4& model = mr->transform().localToWorldMatrix();
        const Vec3 c = Vec3(model * Vec4(g->center, 1));
        const float r = g->radius * maxScale(model);
        const float d = glm::length(c - cameraPos);
        // Landmarks ignore the quality's draw distance and reach to the camera's far clip.
        if (d - r > (mr->landmark ? cam.farClip : far) || !fr.sees(c, r)) continue;
        if (mr->drawDistanceM > 0 && d - r > mr->drawDistanceM * detailScale) continue;
        if (!mr->lods.empty()) {
            // The coarser mesh replaces the full one only if it can be had; the sphere stays that
            // of the full mesh.
            if (GlMesh* coarse = resources.meshFor(mr->meshOfLevel(mr->selectLod(d, lodScale))))
                g = coarse;
        }
        // firstRange is taken before visibleRanges appends, so it names the first range this item
        // adds.
        GlItem item{mr, g, model, d, ranges.size(), 0, c, r};
        item.rangeCount = visibleRanges(*g, model, fr, cameraPos, mr->landmark ? cam.farClip : far);
        if (item.rangeCount > 0) (mr->material->transparent ? transparent : opaque).push_back(item);
    }
    // Near to far, so the depth test rejects hidden fragments before they are shaded (state
    // changes cost little next to shading on a software rasteriser).
    std::sort(opaque.begin(), opaque.end(), [](const GlItem& a, const GlItem& b) {
        const int ma = GlLitPass::modeOf(*a.renderer->material),
                  mb = GlLitPass::modeOf(*b.renderer->material);
        return ma != mb ? ma < mb : a.distance < b.distance;
    });
    // Blending depends on order, so what lies behind has to be drawn first.
    std::sort(transparent.begin(), transparent.end(),
              [](const GlItem& a, const GlItem& b) { return a.distance > b.distance; });
}

void GlBatches::batchOpaque(GlLitPass& lit) {
    // Copies of one mesh and material side by side, nearest first; then each run of enough of
    // them becomes one draw.
    std::sort(opaque.begin(), opaque.end(), [](const GlItem& a, const GlItem& b) {
        // Pointer order means nothing in itself; it only brings equal materials and meshes
        // together.
        if (a.renderer->material != b.renderer->material)
            return a.renderer->material < b.renderer->material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.distance < b.distance;
    });
    draws.clear();
    for (size_t i = 0; i < opaque.size();) {
        size_t n = 1;
        // Clustered meshes stay single: an instanced call draws the whole index buffer, while
        // their copies each have ranges of their own.
        if (opaque[i].mesh->clusters.empty())
            while (i + n < opaque.size() && opaque[i + n].mesh == opaque[i].mesh &&
                   opaque[i + n].renderer->material == opaque[i].renderer->material)
                ++n;
        const int mode = GlLitPass::modeOf(*opaque[i].renderer->material);
        unsigned lamps = 0;
        for (size_t k = i; k < i + n; ++k)
            lamps |= opaque[k].lamps = lit.lampsReaching(opaque[k].centre, opaque[k].radius);
        // The key depends on the camera's fog, shadow and projector, so the lit pass must have
        // begun this camera.
        const int key = lit.key(mode, lamps != 0, true);
        const bool ready = n >= kMinInstancedCopies && lit.built(key);
        // Not compiled yet: drawn one by one this frame, the program made after it.
        if (n >= kMinInstancedCopies && !ready) lit.buildLater(key);
        if (ready) {
            // The run was sorted by distance, so its first item is its nearest.
            draws.push_back({i, n, mode, opaque[i].distance, lamps});
        } else {
            for (size_t k = i; k < i + n; ++k)
                draws.push_back({k, 1, mode, opaque[k].distance, opaque[k].lamps});
        }
        i += n;
    }
    // Near to far, so the depth test rejects hidden fragments before they are shaded (state
    // changes cost little next to shading on a software rasteriser).
    std::stable_sort(draws.begin(), draws.end(), [](const GlDraw& a, const GlDraw& b) {
        return a.mode != b.mode ? a.mode < b.mode : a.distance < b.distance;
    });
}

void GlBatches::uploadInstances(GlResources& resources, const std::vector<GlItem>& items,
                                size_t first, size_t count) {
    resources.uploadInstances(count,
                              [&](size_t k) -> const Mat4& { return items[first + k].model; });
}

}  // namespace engine
