/*
 * Drives the component lifecycle from activation: adding a component, toggling an object or
 * reparenting it can lead to the Awake, OnEnable and OnDisable hooks. A change to an object's flag
 * or parent goes through refreshActive, which recomputes the effective state and carries it down
 * the subtree, while setEnabled handles a component's own flag. An object holds a slot in the
 * scene's handle table from construction to destruction, a component from attachment on. Timed
 * calls and sequences are forwarded to the engine's scheduler.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene),
      id_(scene.handles_.acquire()),
      generation_(scene.handles_.generation(id_)),
      name_(std::move(name)),
      transform_(*this) {}

void GameObject::setName(std::string name) {
    name_ = std::move(name);
    scene_->noteHierarchyChanged();
}

GameObject::~GameObject() {
    // This body runs before the members are destroyed, so handles to the object already read null
    // while its remaining components go.
    scene_->handles_.release(id_);
}

HandleKey handleKeyOf(const GameObject& object) {
    return {&object.scene_->handles_, object.id_, object.generation_};
}

HandleKey handleKeyOf(const Transform& transform) {
    return handleKeyOf(transform.gameObject());
}

HandleKey handleKeyOf(const Component& component) {
    return {component.handles_, component.id_, component.generation_};
}

void GameObject::attach(std::unique_ptr<Component> owned) {
    Component* c = owned.get();
    c->owner_ = this;
    // The slot is taken before Awake runs, so a hook can already make handles to its own
    // component.
    c->handles_ = &scene_->handles_;
    c->id_ = c->handles_->acquire();
    c->generation_ = c->handles_->generation(c->id_);
    components_.push_back(std::move(owned));
    scene_->track(c);
    if (activeInHierarchy_) {
        // Set before the call so that a nested activation inside Awake cannot wake the component
        // twice.
        c->awoken_ = true;
        c->Awake();
        // Awake may have disabled or destroyed the component or deactivated the object, so all
        // three are checked again.
        if (c->enabled_ && !c->destroyed_ && activeInHierarchy_) c->OnEnable();
    }
}

void GameObject::activateComponents() {
    // Index loop: a hook may add components to this object.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (c->enabled_ && activeInHierarchy_) c->OnEnable();
    }
}

void GameObject::deactivateComponents() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // A component that was never awoken got no OnEnable, so it gets no OnDisable either.
        if (!c->destroyed_ && c->enabled_ && c->awoken_) c->OnDisable();
    }
}

void GameObject::refreshActive(bool parentActive) {
    // Under an inactive parent this is false whatever activeSelf_ says, but the flag is kept: when
    // the parent turns active, a child with activeSelf_ true comes back and one with false stays
    // off.
    const bool now = parentActive && activeSelf_ && !destroyed_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        if (now) scene_->startsMayRun_ = true;
        if (now)
            activateComponents();
        else
            deactivateComponents();
    }
    // Copy: an OnEnable may reparent children.
    std::vector<Transform*> kids = transform_.children();
    for (Transform* t : kids) t->gameObject().refreshActive(activeInHierarchy_);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const Transform* p = transform_.parent();
    refreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::onParentChanged() {
    const Transform* p = transform_.parent();
    refreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

// Disabled components and inactive objects receive the operation too; only destroyed components
// are skipped.
int GameObject::SendMessage(std::string_view op, const Arg& arg) {
    int received = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->destroyed_ && c->call(op, arg)) ++received;
    }
    return received;
}

// Component members that need the object model.

Component::~Component() {
    // A component that was never attached has no table and so no slot to give back.
    if (handles_) handles_->release(id_);
}

Transform& Component::transform() const {
    return owner_->transform();
}
Scene& Component::scene() const {
    return owner_->scene();
}
Engine& Component::engine() const {
    return owner_->scene().engine();
}
const Time& Component::time() const {
    return engine().time();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabled && owner_) owner_->scene_->startsMayRun_ = true;
    // While the object is inactive or before Awake only the flag changes; activateComponents reads
    // it when the object becomes active.
    if (destroyed_ || !owner_->activeInHierarchy() || !awoken_) return;
    if (enabled)
        OnEnable();
    else
        OnDisable();
}

void Component::Invoke(std::string_view op, float delay) {
    engine().scheduler().invoke(*this, op, delay);
}
void Component::InvokeRepeating(std::string_view op, float start, float period) {
    engine().scheduler().invokeRepeating(*this, op, start, period);
}
void Component::CancelInvoke() {
    engine().scheduler().cancel(*this);
}
void Component::CancelInvoke(std::string_view op) {
    engine().scheduler().cancel(*this, op);
}
bool Component::IsInvoking(std::string_view op) const {
    return engine().scheduler().isInvoking(*this, op);
}
int Component::StartSequence(Sequence sequence) {
    return engine().scheduler().startSequence(*this, std::move(sequence));
}
void Component::StopSequences() {
    engine().scheduler().stopSequences(*this);
}

bool Component::call(std::string_view op, const Arg& arg) {
    const Operation* fn = typeInfo_->find(op);
    if (!fn) return false;
    (*fn)(*this, arg);
    return true;
}

}  // namespace engine
