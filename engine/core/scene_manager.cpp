/*
 * Keeps scene builders by name and swaps scenes in two stages: LoadScene and ReloadScene just
 * record a name in pending_, and applyPending later unloads the scene, renames it and runs the
 * builder.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

void SceneManager::registerScene(std::string name, SceneBuilder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::hasScene(std::string_view name) const {
    return builders_.count(name) > 0;
}

std::vector<std::string> SceneManager::sceneNames() const {
    std::vector<std::string> out;
    for (auto& [name, _] : builders_) out.push_back(name);
    return out;
}

bool SceneManager::LoadScene(std::string_view name) {
    if (!hasScene(name)) {
        logError("scene", "no scene named \"" + std::string(name) + "\"");
        return false;
    }
    pending_ = std::string(name);
    return true;
}

void SceneManager::ReloadScene() {
    if (!active_.empty()) pending_ = active_;
}

bool SceneManager::applyPending(Scene& scene) {
    if (pending_.empty()) return false;
    std::string name;
    // Emptying pending_ before the build lets a load requested by the builder or onLoaded survive
    // for the next call.
    name.swap(pending_);
    scene.unload();
    scene.setName(name);
    active_ = name;
    builders_.find(name)->second(scene);
    if (onLoaded) onLoaded(name);
    return true;
}

}  // namespace engine
