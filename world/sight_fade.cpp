/*
 * Makes objects see-through while they stand between this camera and the bus. Every late update
 * picks a few points on the bus, tests each nearby renderer's world box against the lines from the
 * eye to them, and swaps the material of those in the way for a faded copy. The original is
 * remembered per renderer and put back once the view is clear or the component is disabled. Copies
 * and mesh bounds are cached, so later frames reuse them.
 */
#include "world/sight_fade.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "vehicle/vehicle_camera_rig.h"

namespace game {

using engine::Vec3;

namespace {

// The root itself counts as being under it.
bool under(const engine::Transform* t, const engine::Transform* root) {
    for (; t; t = t->parent())
        if (t == root) return true;
    return false;
}

/// Whether the segment a..b passes through the box lo..hi.
bool segmentHitsBox(Vec3 a, Vec3 b, Vec3 lo, Vec3 hi) {
    // Narrows the part of the segment, from 0 at a to 1 at b, that lies between the box's faces on
    // each axis. Going from x = 0 to 10 through a box from 4 to 6 leaves 0.4 to 0.6; if another
    // axis leaves 0.7 to 0.9, nothing is common and it misses.
    float t0 = 0.0f, t1 = 1.0f;
    const Vec3 d = b - a;
    for (int i = 0; i < 3; ++i) {
        // Hardly any movement on this axis: dividing would blow up, so the start must already lie
        // between the two faces.
        if (std::fabs(d[i]) < 1e-6f) {
            if (a[i] < lo[i] || a[i] > hi[i]) return false;
            continue;
        }
        float u = (lo[i] - a[i]) / d[i], v = (hi[i] - a[i]) / d[i];
        // Travelling in the negative direction meets the far face first.
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

engine::MaterialPtr SightFade::fadedCopy(const engine::MaterialPtr& original) {
    auto& copy = copies_[original.get()];
    if (!copy) {
        copy = std::make_shared<engine::Material>(*original);
        copy->name = original->name + " (faded)";
        copy->transparent = true;
        engine::Vec4 c = original->color();
        c.w *= fadedAlpha;
        copy->setColor(c);
    }
    return copy;
}

bool SightFade::isFaded(const engine::MeshRenderer& renderer) const {
    // The cast only matches the map's key type; the renderer is not changed.
    return faded_.count(const_cast<engine::MeshRenderer*>(&renderer)) > 0;
}

void SightFade::LateUpdate() {
    // Nobody sees the picture of a headless run.
    if (engine().headless() || !rig || !rig->target) return;
    auto* world = scene().findService<engine::RenderWorld>();
    if (!world) return;
    const engine::Transform* bus = rig->frameBody ? rig->frameBody : rig->target;
    const Vec3 eye = transform().position();
    std::vector<Vec3> sights = {rig->target->position()};
    if (rig->frameBody) {
        // The body's centre and two points above it, towards either end, so that an object hiding
        // just the front or back counts too. They are in the body's local frame until transformed.
        const Vec3 c = rig->frameCentre, h = rig->frameHalfSize;
        for (Vec3 p :
             {c, c + Vec3(0, h.y * 0.6f, h.z * 0.8f), c + Vec3(0, h.y * 0.6f, -h.z * 0.8f)})
            sights.push_back(rig->frameBody->transformPoint(p));
    }
    const auto* cam = gameObject().GetComponent<engine::Camera>();
    const float nearM = (cam ? cam->nearClip : 0.3f) + 0.2f;

    // Only what stands near the camera or the bus can be in the way.
    float reach = 0.0f;
    // Distance to the farthest sight point plus the largest size that may fade. This cheap test on
    // an object's origin spares most of the scene the box work.
    for (const Vec3& p : sights) reach = std::max(reach, glm::length(p - eye));
    reach += maxSizeM;

    std::unordered_set<engine::MeshRenderer*> listed;
    for (engine::MeshRenderer* r : world->renderers()) {
        // Listed before the skip below, so a renderer that has lost its mesh or material for now
        // keeps its remembered original.
        listed.insert(r);
        if (!r->mesh || !r->material) continue;
        bool inWay = false;
        const Vec3 origin(r->transform().localToWorldMatrix()[3]);
        if (glm::length(origin - eye) < reach && !under(&r->transform(), bus)) {
            auto it = bounds_.find(r->mesh.get());
            if (it == bounds_.end()) it = bounds_.emplace(r->mesh.get(), r->mesh->bounds()).first;
            const engine::Bounds& b = it->second;
            // World bounds of the mesh's box.
            Vec3 lo(1e9f), hi(-1e9f);
            const engine::Mat4& m = r->transform().localToWorldMatrix();
            // The bits of i choose the corner: 5, binary 101, takes max x, min y and max z. All
            // eight are needed because a rotated box can have its world extremes at any of them.
            for (int i = 0; i < 8; ++i) {
                const Vec3 corner(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y,
                                  i & 4 ? b.max.z : b.min.z);
                const Vec3 w = Vec3(m * engine::Vec4(corner, 1.0f));
                lo = glm::min(lo, w), hi = glm::max(hi, w);
            }
            // Anything with a longer diagonal is never faded, however much it hides.
            if (glm::length(hi - lo) <= maxSizeM && hi.x >= lo.x) {
                // The eye in or almost in the box counts as blocked whatever the sight lines say,
                // with the near clip distance as margin.
                if (glm::all(glm::greaterThan(eye, lo - Vec3(nearM))) &&
                    glm::all(glm::lessThan(eye, hi + Vec3(nearM))))
                    inWay = true;
                for (size_t k = 0; !inWay && k < sights.size(); ++k)
                    inWay = segmentHitsBox(eye, sights[k], lo - Vec3(sightRadiusM),
                                           hi + Vec3(sightRadiusM));
            }
        }
        auto f = faded_.find(r);
        if (inWay && f == faded_.end()) {
            // The original has to be saved before the swap. The test for an existing entry keeps a
            // faded copy from being saved as the original on the next frame.
            faded_.emplace(r, r->material);
            r->material = fadedCopy(r->material);
        } else if (!inWay && f != faded_.end()) {
            r->material = f->second;
            faded_.erase(f);
        }
    }
    // Renderers switched off or gone since: forgotten, never touched again.
    std::erase_if(faded_, [&](const auto& e) { return !listed.count(e.first); });
}

void SightFade::restoreAll() {
    auto* world = scene().findService<engine::RenderWorld>();
    if (!world) return;
    // Goes through the world's current renderers and not the remembered pointers, as one of those
    // may belong to a renderer that is gone.
    for (engine::MeshRenderer* r : world->renderers())
        if (auto f = faded_.find(r); f != faded_.end()) r->material = f->second;
    faded_.clear();
}

// The swapped materials sit on other objects' renderers and would stay faded without this.
void SightFade::OnDisable() {
    restoreAll();
}

}  // namespace game
