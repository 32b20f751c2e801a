#pragma once
// One service of each type, made on first use with its owner (the engine or a scene), kept in
// the order they were made: the loop runs them in that order and they go in the reverse one,
// so a service made later may lean on one made before it.

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

template <class Base, class Owner>
class ServiceRegistry {
public:
    ServiceRegistry() = default;
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;
    ~ServiceRegistry() { clear(); }

    /// The one service of type T, made with `owner` on first use.
    template <class T>
    T& get(Owner& owner) {
        if (T* found = find<T>()) return *found;
        auto made = std::make_unique<T>(owner);
        T& ref = *made;
        index_.emplace(typeid(T), made.get());
        order_.push_back({typeid(T), std::move(made)});
        return ref;
    }
    /// The service of type T if one was made, else null.
    template <class T>
    T* find() const {
        auto it = index_.find(typeid(T));
        return it == index_.end() ? nullptr : static_cast<T*>(it->second);
    }
    /// Calls `fn` on every service in the order they were made; services made meanwhile are
    /// reached too.
    template <class Fn>
    void forEach(Fn&& fn) {
        for (size_t i = 0; i < order_.size(); ++i) fn(*order_[i].second);
    }
    /// Drops every service, the last made first.
    void clear() {
        while (!order_.empty()) {
            auto last = std::move(order_.back());
            order_.pop_back();
            index_.erase(last.first);
            last.second.reset();
        }
    }

private:
    std::unordered_map<std::type_index, Base*> index_;
    std::vector<std::pair<std::type_index, std::unique_ptr<Base>>> order_;
};

/// What the engine and a scene offer their users: `service<T>()` makes or finds the one service
/// of type T, `findService<T>()` only finds it.
template <class Base, class Owner>
class ServiceHost {
public:
    template <class T>
    T& service() {
        return services_.template get<T>(static_cast<Owner&>(*this));
    }
    template <class T>
    T* findService() const {
        return services_.template find<T>();
    }

protected:
    ServiceRegistry<Base, Owner> services_;
};

}  // namespace engine
