/*
 * Owns the scene's objects and drives their components through a frame. New components wait in
 * pendingAdd_ until startPending sorts them into the pass lists and calls Start; the passes then
 * call those that are running. Destroy only queues, and flushDestroyed later runs the hooks and
 * frees the memory. The lists hold raw pointers into objects_, so dead entries must leave them
 * before their owners are freed.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

Scene::Scene(Engine& engine) : engine_(engine) {}

Scene::~Scene() {
    // Services (physics world) may be referenced by components' OnDestroy: objects go first.
    for (auto& o : objects_) o->destroyed_ = true;
    objects_.clear();
    services_.clear();
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    // Held by pointer, so references to objects stay valid when the vector grows.
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& g = *objects_.back();
    if (parent) {
        g.transform_.parent_ = parent;
        parent->children_.push_back(&g.transform_);
        // Set directly, without sending any hooks: an object made under an inactive parent starts
        // inactive in the hierarchy.
        g.activeInHierarchy_ = parent->gameObject().activeInHierarchy();
    }
    return g;
}

void Scene::Destroy(GameObject& object) {
    if (object.destroyed_) return;
    // destroyed_ stays false until the flush, so a second call in the same frame queues the object
    // again; destroyNow skips the repeat.
    pendingDestroy_.push_back(&object);
}

void Scene::Destroy(Component& component) {
    if (component.destroyed_) return;
    pendingDestroyComponents_.push_back(&component);
}

void Scene::DontDestroyOnLoad(GameObject& object) {
    // The flag goes on the root because unload looks at roots only, so the whole tree is kept.
    object.transform_.root().gameObject().dontDestroyOnLoad_ = true;
}

GameObject* Scene::Find(std::string_view name) const {
    const size_t slash = name.find('/');
    if (slash != std::string_view::npos) {
        for (auto& o : objects_) {
            // For "a/b/c" each root named "a" is searched for "b/c", so a root without a match
            // does not hide a later one of the same name.
            if (o->transform_.parent() || o->name_ != name.substr(0, slash)) continue;
            if (!o->activeInHierarchy_ || o->destroyed_) continue;
            Transform* t = o->transform_.Find(name.substr(slash + 1));
            if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
        }
        return nullptr;
    }
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyed_ && o->name_ == name) return o.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyed_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyed_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

void Scene::startPending() {
    for (Component* c : pendingAdd_) {
        if (c->passes_ & Component::kFixedPass) fixedPass_.push_back(c);
        if (c->passes_ & Component::kUpdatePass) updatePass_.push_back(c);
        if (c->passes_ & Component::kLatePass) latePass_.push_back(c);
        unstarted_.push_back(c);
    }
    const bool added = !pendingAdd_.empty();
    pendingAdd_.clear();
    // Start before the first Update, for every running component not yet started; the rest
    // wait until they are enabled. A Start that adds components puts them in pendingAdd_,
    // started next frame. The waiting ones are looked at again only after something was
    // switched on: a level holds thousands that stay off for the whole run.
    if (!added && !startsMayRun_) return;
    // Cleared before the loop, so a Start that switches something on can set it again for the next
    // call.
    startsMayRun_ = false;
    size_t kept = 0;
    const size_t n = unstarted_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = unstarted_[i];
        if (!c->destroyed_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            c->Start();
        } else if (!c->destroyed_) {
            // Packs the waiting components to the front. With A off, B ready and C off, B starts,
            // C moves to slot 1, kept ends at 2 and the erase removes the last slot.
            unstarted_[kept++] = c;
        }
    }
    unstarted_.erase(unstarted_.begin() + long(kept), unstarted_.begin() + long(n));
}

template <class Fn>
void Scene::forEachRunning(std::vector<Component*>& list, Fn&& fn) {
    // Pass lists grow only in startPending and shrink only in flushDestroyed, so indices hold
    // during a pass. The state is tested just before each call, so a component disabled by an
    // earlier one is skipped in this same pass.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->started_ && c->enabled_ && !c->destroyed_ && c->owner_->activeInHierarchy_) fn(*c);
    }
}

void Scene::fixedUpdate() {
    forEachRunning(fixedPass_, [](Component& c) { c.FixedUpdate(); });
}

void Scene::stepServices(float dt) {
    services_.forEach([dt](SceneService& service) { service.fixedStep(dt); });
}

void Scene::update() {
    forEachRunning(updatePass_, [](Component& c) { c.Update(); });
}

void Scene::lateUpdate() {
    forEachRunning(latePass_, [](Component& c) { c.LateUpdate(); });
}

void Scene::destroyNow(GameObject& object) {
    // Children first, so a parent's OnDestroy still sees a whole object.
    std::vector<Transform*> kids = object.transform_.children();
    // Walks a copy, because hooks that run on the way may change the real child list.
    for (Transform* t : kids) destroyNow(t->gameObject());
    if (object.destroyed_) return;
    // Done while the object still counts as active and its components are not yet marked
    // destroyed.
    if (object.activeInHierarchy_) object.deactivateComponents();
    object.activeInHierarchy_ = false;
    object.destroyed_ = true;
    for (auto& c : object.components_) {
        if (c->destroyed_) continue;
        // Marked before the hook, so a Destroy call on this component from its own OnDestroy is
        // ignored.
        c->destroyed_ = true;
        if (c->awoken_) c->OnDestroy();
        engine_.scheduler().dropComponent(*c);
    }
}

void Scene::flushDestroyed() {
    if (pendingDestroy_.empty() && pendingDestroyComponents_.empty()) return;
    // Destroy hooks may destroy more: loop until quiet.
    while (!pendingDestroy_.empty() || !pendingDestroyComponents_.empty()) {
        std::vector<Component*> comps;
        // Taken out by swap, so hooks can queue more without disturbing this loop; the outer loop
        // picks those up.
        comps.swap(pendingDestroyComponents_);
        for (Component* c : comps) {
            if (c->destroyed_) continue;
            // OnDisable goes only to a component that was awake, enabled and active, and comes
            // before OnDestroy.
            if (c->awoken_ && c->enabled_ && c->owner_->activeInHierarchy_) c->OnDisable();
            c->destroyed_ = true;
            if (c->awoken_) c->OnDestroy();
            engine_.scheduler().dropComponent(*c);
        }
        std::vector<GameObject*> objs;
        objs.swap(pendingDestroy_);
        for (GameObject* o : objs) destroyNow(*o);
    }
    // Detach destroyed objects from surviving parents, then free them and dead components.
    for (auto& o : objects_)
        if (o->destroyed_) o->transform_.detachFromParent();
    auto deadComponent = [](Component* c) { return c == nullptr || c->destroyed_; };
    // Must run before the owners are freed below, since the test reads destroyed_ through the raw
    // pointer.
    for (auto* list : {&fixedPass_, &updatePass_, &latePass_, &unstarted_, &pendingAdd_})
        std::erase_if(*list, deadComponent);
    for (auto& o : objects_)
        std::erase_if(o->components_,
                      [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

void Scene::unload() {
    // Roots are enough, as destroyNow descends to the children.
    for (auto& o : objects_)
        if (!o->transform_.parent() && !o->dontDestroyOnLoad_) pendingDestroy_.push_back(o.get());
    flushDestroyed();
    // Cleared after the flush, so OnDestroy hooks can still reach the services.
    services_.clear();
    // May still point at transforms just freed; pending moves of kept objects are dropped too.
    moved_.clear();
}

}  // namespace engine
