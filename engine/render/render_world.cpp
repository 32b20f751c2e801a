/*
 * Keeps one list of raw, non-owning pointers for each kind of drawable component, and answers the
 * renderer's questions from those lists. The constructor fills them from objects already in the
 * scene; after that, add and remove keep them current, and adding a listed component again has no
 * effect. Mesh renderers also enter a queue that takeNewRenderers hands over and empties. The main
 * camera, the sun and the camera order are worked out on each call, so no cached answer can go
 * stale.
 */
#include "engine/render/render_world.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/projector.h"

namespace engine {

RenderWorld::RenderWorld(Scene& scene) : scene_(scene) {
    // Objects kept across a scene load were registered with the old scene's lists: take
    // them in once, as the new lists are made.
    for (auto& o : scene_.objects()) {
        if (!o->activeInHierarchy() || o->isDestroyed()) continue;
        for (auto& c : o->components()) {
            if (c->isDestroyed() || !c->enabled()) continue;
            if (auto* cam = dynamic_cast<Camera*>(c.get())) add(cam);
            if (auto* l = dynamic_cast<Light*>(c.get())) add(l);
            if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) add(r);
            if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) add(p);
            if (auto* p = dynamic_cast<Projector*>(c.get())) add(p);
        }
    }
}

RenderWorld::~RenderWorld() = default;

void RenderWorld::add(MeshRenderer* r) {
    // A repeated add must not reach the queue either, or a renderer already handed over would be
    // handed over again.
    if (std::find(renderers_.begin(), renderers_.end(), r) != renderers_.end()) return;
    renderers_.push_back(r);
    newRenderers_.push_back(r);
}

void RenderWorld::remove(MeshRenderer* r) {
    removeFrom(renderers_, r);
    // A renderer may leave before takeNewRenderers runs; left in the queue, its pointer could
    // outlive it.
    removeFrom(newRenderers_, r);
}

void RenderWorld::remove(Light* l) {
    removeFrom(lights_, l);
    // With the chosen sun gone, sun() falls back to the brightest directional light still listed.
    // Adding the light again does not restore the choice.
    if (settings.sun == l) settings.sun = nullptr;
}

std::vector<MeshRenderer*> RenderWorld::takeNewRenderers() {
    std::vector<MeshRenderer*> out;
    out.swap(newRenderers_);
    return out;
}

std::vector<Camera*> RenderWorld::camerasInDepthOrder() const {
    std::vector<Camera*> out;
    for (Camera* c : cameras_)
        if (c->enabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* RenderWorld::mainCamera() const {
    for (Camera* c : cameras_)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return cameras_.empty() ? nullptr : cameras_.front();
}

Light* RenderWorld::sun() const {
    if (settings.sun) return settings.sun;
    Light* best = nullptr;
    // Only a strictly brighter light replaces the best so far, so of equals the one added first
    // wins.
    for (Light* l : lights_)
        if (l->type == Light::Type::Directional && (!best || l->intensity > best->intensity))
            best = l;
    return best;
}

}  // namespace engine
