/*
 * Looks a prefab up by name and builds it in the given scene; an unknown name leaves the scene
 * untouched.
 */
#include "engine/core/resources.h"

#include "engine/core/log.h"

namespace engine {

GameObject* Resources::instantiate(std::string_view name, Scene& scene) const {
    const Prefab* p = prefab(name);
    if (!p) {
        logWarn("resources", "no built-in resource named \"" + std::string(name) + "\"");
        return nullptr;
    }
    return &scene.Instantiate(*p);
}

}  // namespace engine
