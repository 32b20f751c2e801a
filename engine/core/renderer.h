#pragma once
// What the loop needs of a renderer: draw the scene once per frame. The null renderer of
// headless runs and tests draws nothing.

namespace engine {

class Scene;

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void render(Scene& scene) = 0;
};

class NullRenderer final : public Renderer {
public:
    void render(Scene&) override {}
};

}  // namespace engine
