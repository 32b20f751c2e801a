#pragma once
// A named, tagged object in a scene with a transform and components. Activation follows the
// parent chain: an object is active in the hierarchy when it and all its ancestors are.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Sends OnEnable/OnDisable to the components of every object whose activeInHierarchy
    /// changes, this one and its descendants.
    void SetActive(bool active);
    bool isDestroyed() const { return destroyed_; }
    /// The object's slot in its scene and the slot's generation: what a Handle holds.
    uint32_t id() const { return id_; }
    uint32_t generation() const { return generation_; }

    /// Adds a component; if the object is active it is woken and enabled at once. Its Start
    /// comes at the beginning of the next frame.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        owned->typeInfo_ = &registerType<T>();
        owned->passes_ = passesOf<T>();
        attach(std::move(owned));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    /// First T on this object or a descendant; inactive descendants only with includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.children()) {
            GameObject& g = c->gameObject();
            if (!includeInactive && !g.activeInHierarchy()) continue;
            if (T* t = g.GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        for (Transform* c : transform_.children()) {
            GameObject& g = c->gameObject();
            if (includeInactive || g.activeInHierarchy())
                g.GetComponentsInChildren(out, includeInactive);
        }
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Calls the named operation on every component of this object that registered it.
    /// Returns how many received it.
    int SendMessage(std::string_view op, const Arg& arg = {});

private:
    // A hook found on Component itself (not overridden by T or a base between) needs no pass.
    template <class T>
    static constexpr uint8_t passesOf() {
        using Hook = void (Component::*)();
        uint8_t m = 0;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Hook>) m |= Component::kFixedPass;
        if constexpr (!std::is_same_v<decltype(&T::Update), Hook>) m |= Component::kUpdatePass;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Hook>) m |= Component::kLatePass;
        return m;
    }

    friend class Scene;
    friend class Transform;
    friend class Component;
    friend HandleKey handleKeyOf(const GameObject& object);
    void attach(std::unique_ptr<Component> component);
    void onParentChanged();
    void refreshActive(bool parentActive);
    void activateComponents();
    void deactivateComponents();

    Scene* scene_;
    uint32_t id_ = 0;
    uint32_t generation_ = 0;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool dontDestroyOnLoad_ = false;
};

}  // namespace engine
