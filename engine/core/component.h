#pragma once
// Base of every behaviour attached to a GameObject. The engine calls the hooks below in the
// order written down in engine.cpp; a disabled component, or one on an inactive object, gets
// no Start/FixedUpdate/Update/LateUpdate and no physics events.

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/type_info.h"

namespace engine {

class Collider;
struct Collision;
class Engine;
class GameObject;
class Scene;
class Sequence;
class Transform;
struct Time;

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;
    const Time& time() const;

    bool enabled() const { return enabled_; }
    /// Enabling sends OnEnable and disabling OnDisable when the object is active.
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return destroyed_; }
    /// The component's slot in its scene and the slot's generation: what a Handle holds.
    uint32_t id() const { return id_; }
    uint32_t generation() const { return generation_; }

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics events, dispatched after the physics step that produced them.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    // Calls by name through the scheduler, counting scaled game time. The name must be one
    // that this component's class registered in Describe.
    void Invoke(std::string_view op, float delaySeconds);
    void InvokeRepeating(std::string_view op, float startSeconds, float periodSeconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view op);
    bool IsInvoking(std::string_view op) const;
    /// Runs a timed sequence owned by this component; returns its id.
    int StartSequence(Sequence sequence);
    void StopSequences();

    /// Calls a registered operation of this component now; false when it has none of that name.
    bool call(std::string_view op, const Arg& arg = {});
    /// The operations of this component's class (its Describe), kept from when it was added.
    const TypeInfo& typeInfo() const { return *typeInfo_; }

    /// The frame passes a class takes part in: those whose hooks it overrides.
    enum Pass : uint8_t { kFixedPass = 1, kUpdatePass = 2, kLatePass = 4 };

private:
    friend class GameObject;
    friend class Scene;
    friend HandleKey handleKeyOf(const Component& component);
    GameObject* owner_ = nullptr;
    HandleTable* handles_ = nullptr;  ///< the scene's, from attach on
    uint32_t id_ = 0;
    uint32_t generation_ = 0;
    /// This class's registered operations, set when the component is added; none before.
    const TypeInfo* typeInfo_ = &registerType<Component>();
    uint8_t passes_ = kFixedPass | kUpdatePass | kLatePass;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
};

}  // namespace engine
