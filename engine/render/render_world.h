#pragma once
// The scene's render lists: cameras, lights, mesh renderers, particle systems and projectors
// join when enabled and leave when disabled, so the renderer never walks every object. Also
// holds the scene's render settings and, until a UI system provides one, an overlay source.

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/render/render_settings.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class Projector;
struct UiDrawList;

class RenderWorld final : public SceneService {
public:
    explicit RenderWorld(Scene& scene);
    ~RenderWorld() override;

    RenderSettings settings;
    /// Fills the screen-space overlay drawn after every camera (the HUD).
    std::function<void(Vec2 screenSize, UiDrawList& out)> overlay;

    void add(Camera* c) { addTo(cameras_, c); }
    void add(Light* l) { addTo(lights_, l); }
    void add(MeshRenderer* r);
    void add(ParticleSystem* p) { addTo(particles_, p); }
    void add(Projector* p) { addTo(projectors_, p); }
    void remove(Camera* c) { removeFrom(cameras_, c); }
    void remove(Light* l);
    void remove(MeshRenderer* r);
    void remove(ParticleSystem* p) { removeFrom(particles_, p); }
    void remove(Projector* p) { removeFrom(projectors_, p); }

    const std::vector<Camera*>& cameras() const { return cameras_; }
    /// Enabled cameras from low depth to high (stable for equal depths).
    std::vector<Camera*> camerasInDepthOrder() const;
    /// The camera of the object tagged "MainCamera", else the first camera; null when none.
    Camera* mainCamera() const;
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
    const std::vector<Projector*>& projectors() const { return projectors_; }
    /// The light casting the sun shadow: settings.sun, else the brightest directional light.
    Light* sun() const;

    /// Renderers registered since the last call (so the renderer uploads their meshes and
    /// textures as they arrive, not mid-drive).
    std::vector<MeshRenderer*> takeNewRenderers();

private:
    template <class T>
    static void addTo(std::vector<T*>& v, T* x) {
        if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
    }
    template <class T>
    static void removeFrom(std::vector<T*>& v, T* x) {
        v.erase(std::remove(v.begin(), v.end(), x), v.end());
    }
    Scene& scene_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<MeshRenderer*> newRenderers_;
    std::vector<ParticleSystem*> particles_;
    std::vector<Projector*> projectors_;
};

}  // namespace engine
