#pragma once
// Built-in resources created by name: prefabs (object trees) and shared assets such as sprites
// and materials. An asset is made once on first load and shared by every user after that.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/scene.h"

namespace engine {

class Resources {
public:
    void addPrefab(std::string name, Prefab prefab) {
        prefabs_[std::move(name)] = std::move(prefab);
    }
    /// Null when no prefab has that name.
    const Prefab* prefab(std::string_view name) const {
        auto it = prefabs_.find(name);
        return it == prefabs_.end() ? nullptr : &it->second;
    }
    /// Builds a fresh copy of the named prefab in `scene`; null (and a log line) when unknown.
    GameObject* instantiate(std::string_view name, Scene& scene) const;

    template <class T>
    void addAsset(std::string name, std::function<std::shared_ptr<T>()> make) {
        assets_[{typeid(T), std::move(name)}] = {[make] { return std::shared_ptr<void>(make()); },
                                                 nullptr};
    }
    /// The shared asset of type T under `name`; null when none was added.
    template <class T>
    std::shared_ptr<T> load(std::string_view name) {
        auto it = assets_.find({typeid(T), std::string(name)});
        if (it == assets_.end()) return nullptr;
        if (!it->second.made) it->second.made = it->second.make();
        return std::static_pointer_cast<T>(it->second.made);
    }

private:
    struct Asset {
        std::function<std::shared_ptr<void>()> make;
        std::shared_ptr<void> made;
    };
    std::map<std::string, Prefab, std::less<>> prefabs_;
    std::map<std::pair<std::type_index, std::string>, Asset> assets_;
};

}  // namespace engine
