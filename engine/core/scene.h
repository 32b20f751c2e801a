#pragma once
// The objects of the loaded scene, the per-frame passes over their components, deferred
// destruction, and per-scene services (the physics world, render lists) created on demand.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/service_registry.h"

namespace engine {

class Engine;

/// A piece of per-scene machinery (the physics world, the render lists) that lives and dies
/// with the scene. The engine steps it after FixedUpdate.
class SceneService {
public:
    virtual ~SceneService() = default;
    /// One fixed step of `dt` seconds; events it produces are dispatched before it returns.
    virtual void fixedStep(float /*dt*/) {}
};

/// Builds a fresh object tree in a scene and returns its root.
using Prefab = std::function<GameObject&(Scene&)>;

/// Scene services (service<T>()) are made on first use and go when the scene unloads.
class Scene : public ServiceHost<SceneService, Scene> {
public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }

    /// A new active object at the origin, optionally under a parent.
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    GameObject& Instantiate(const Prefab& prefab) { return prefab(*this); }
    /// Marks an object and its descendants for destruction at the end of the frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    void DontDestroyOnLoad(GameObject& object);

    /// Active objects only. "a/b" finds b under a root named a.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    /// The first component of T on an active object.
    template <class T>
    T* FindObjectOfType() const {
        for (auto& o : objects_) {
            if (!o->activeInHierarchy() || o->destroyed_) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (!o->activeInHierarchy() || o->destroyed_) continue;
            for (auto& c : o->components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        }
        return out;
    }
    /// Every object, active or not, in creation order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    /// Watched transforms (Transform::addWatcher) that moved since the last call, each at
    /// least once; read each one's pose to re-arm it. May hold transforms destroyed since:
    /// compare the pointers, do not follow them blindly.
    std::vector<Transform*> takeMovedTransforms() {
        std::vector<Transform*> out;
        out.swap(moved_);
        return out;
    }
    void noteMoved(Transform& t) { moved_.push_back(&t); }
    /// Grows at every change of a parent-child link and of an object's name in this scene; an
    /// engine has one scene, whose objects never leave it, so the count is the scene's alone.
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }

    // Driven by the engine loop.
    void startPending();
    void fixedUpdate();
    void stepServices(float dt);
    void update();
    void lateUpdate();
    void flushDestroyed();
    /// Destroys every object but those kept across loads, and the services.
    void unload();
    void setName(std::string name) { name_ = std::move(name); }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend HandleKey handleKeyOf(const GameObject& object);
    void track(Component* component) { pendingAdd_.push_back(component); }
    void noteHierarchyChanged() { ++hierarchyVersion_; }
    void destroyNow(GameObject& object);
    template <class Fn>
    void forEachRunning(std::vector<Component*>& list, Fn&& fn);

    Engine& engine_;
    std::string name_;
    HandleTable handles_;  ///< before the objects: they give their slots back as they go
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> fixedPass_;   ///< components that override FixedUpdate
    std::vector<Component*> updatePass_;  ///< ... Update
    std::vector<Component*> latePass_;    ///< ... LateUpdate
    std::vector<Component*> unstarted_;   ///< not yet started (disabled or inactive so far)
    /// An object or component was switched on since the last look at `unstarted_`.
    bool startsMayRun_ = false;
    std::vector<Component*> pendingAdd_;  ///< added this frame: in the passes from the next
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingDestroyComponents_;
    std::vector<Transform*> moved_;
    uint64_t hierarchyVersion_ = 0;
};

}  // namespace engine
