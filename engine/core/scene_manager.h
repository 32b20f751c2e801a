#pragma once
// Scenes registered by name, each built by a function. A load or reload asked for during a
// frame takes effect at the end of that frame.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    std::vector<std::string> sceneNames() const;

    /// Replaces the running scene with `name` at the end of the frame. An unknown name is
    /// refused with a log line and returns false.
    bool LoadScene(std::string_view name);
    /// Builds the running scene again at the end of the frame.
    void ReloadScene();
    const std::string& activeSceneName() const { return active_; }
    bool loadPending() const { return !pending_.empty(); }

    /// Performs a pending load on `scene`; returns true when one happened.
    bool applyPending(Scene& scene);
    /// Runs after every load, when the new scene is built (the engine saves the store here).
    std::function<void(const std::string&)> onLoaded;

private:
    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::string active_;
    std::string pending_;
};

}  // namespace engine
