#pragma once
// Operations a component class offers to calls by name (the scheduler, SendMessage, UI event
// lists). Each class lists them in `static void Describe(TypeInfo&)`; its entry is made the
// first time a component of it is added, so no static initialiser is needed.
//
// The entries are shared by every engine in the process, on purpose: an entry says what a
// class offers, which is the same whichever engine holds a component of it. Nothing in one can
// differ between engines: it is made once per class, on whichever thread asks first (the others
// wait for it), only from the class's own Describe, which sees no engine, and is read-only from
// then on. Each component keeps its class's entry from the moment it is added, so no call ever
// depends on what else was registered before.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>

namespace engine {

class Component;
class GameObject;

/// The one argument of a call by name.
using Arg = std::variant<std::monostate, bool, int, float, std::string, GameObject*>;

/// Converts an argument to the parameter type an operation takes; numbers convert freely.
template <class A>
A argAs(const Arg& arg) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&arg)) return *s;
        return {};
    } else if constexpr (std::is_pointer_v<D>) {
        if (auto* g = std::get_if<GameObject*>(&arg)) return *g;
        return nullptr;
    } else {
        if (auto* b = std::get_if<bool>(&arg)) return D(*b);
        if (auto* i = std::get_if<int>(&arg)) return D(*i);
        if (auto* f = std::get_if<float>(&arg)) return D(*f);
        return D{};
    }
}

using Operation = std::function<void(Component&, const Arg&)>;

class TypeInfo {
public:
    std::string name;  ///< class name for log lines

    /// Registers an operation that takes no argument.
    template <class T>
    TypeInfo& op(std::string_view opName, void (T::*fn)()) {
        ops_[std::string(opName)] = [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    /// Registers an operation with one argument (bool, int, float, string or object).
    template <class T, class A>
    TypeInfo& op(std::string_view opName, void (T::*fn)(A)) {
        ops_[std::string(opName)] = [fn](Component& c, const Arg& a) {
            (static_cast<T&>(c).*fn)(argAs<A>(a));
        };
        return *this;
    }

    const Operation* find(std::string_view opName) const {
        auto it = ops_.find(opName);
        return it == ops_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Operation, std::less<>> ops_;
};

namespace detail {
template <class T>
concept Describable = requires(TypeInfo& t) {
    T::Describe(t);
};
template <class T>
TypeInfo describeType() {
    TypeInfo info;
    info.name = typeid(T).name();
    if constexpr (Describable<T>) T::Describe(info);
    return info;
}
}  // namespace detail

/// The entry of class T, made from T::Describe on first use and never changed after.
template <class T>
const TypeInfo& registerType() {
    static const TypeInfo info = detail::describeType<T>();
    return info;
}

}  // namespace engine
