#pragma once
// Handles: how one object or component points at another that may be destroyed first. A
// handle keeps the target's slot id and the slot's generation in its scene; the scene bumps
// the generation when it frees the target, so the handle reads null from then on instead of
// dangling. It reads like a pointer: `if (lamp) lamp->SetActive(false);`, `h = &object;`,
// `h.get()`, and it converts to `T*` where an engine call takes one.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Transform;

/// The scene's slots: one per live object and one per live component, each with the
/// generation of its current holder. A freed slot is reused with the next generation.
class HandleTable {
public:
    HandleTable() = default;
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    /// Takes a slot; returns its id, the generation is `generation(id)`.
    uint32_t acquire() {
        if (!free_.empty()) {
            const uint32_t id = free_.back();
            free_.pop_back();
            return id;
        }
        generations_.push_back(1);
        return uint32_t(generations_.size() - 1);
    }
    /// Frees a slot: every handle to its holder reads null from now on.
    void release(uint32_t id) {
        ++generations_[id];
        free_.push_back(id);
    }
    uint32_t generation(uint32_t id) const { return generations_[id]; }
    bool alive(uint32_t id, uint32_t generation) const { return generations_[id] == generation; }

private:
    std::vector<uint32_t> generations_;
    std::vector<uint32_t> free_;
};

/// Where a handle finds its target: the table, the slot and the generation it was made at.
struct HandleKey {
    const HandleTable* table = nullptr;
    uint32_t id = 0;
    uint32_t generation = 0;
};

// A transform lives and dies with its object, so it shares the object's slot.
HandleKey handleKeyOf(const GameObject& object);
HandleKey handleKeyOf(const Transform& transform);
HandleKey handleKeyOf(const Component& component);

/// A pointer to an object, its transform, or a component that reads null once the target is
/// freed (the end-of-frame destroy, a component removed, a scene load that drops it). While
/// the destroy hooks run the target is still there and says isDestroyed(). Resolving is two
/// loads and a compare; a handle must not outlive the scene it points into.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) { reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(other.get()) {}

    Handle& operator=(T* target) {
        reset(target);
        return *this;
    }
    Handle& operator=(std::nullptr_t) {
        reset(nullptr);
        return *this;
    }

    /// The target, or null when it is gone or was never set.
    T* get() const {
        return target_ && key_.table->alive(key_.id, key_.generation) ? target_ : nullptr;
    }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    void reset(T* target = nullptr) {
        target_ = target;
        key_ = target ? handleKeyOf(*target) : HandleKey{};
        if (!key_.table) target_ = nullptr;
    }

private:
    T* target_ = nullptr;
    HandleKey key_;
};

/// Handles to each of `targets`, in order.
template <class T>
std::vector<Handle<T>> handlesTo(const std::vector<T*>& targets) {
    return {targets.begin(), targets.end()};
}

}  // namespace engine
