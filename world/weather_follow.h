#pragma once
// Keeps a weather emitter (rain, snow) over the camera, so the shower is always where the
// player looks, and stops its particles where they meet cover: under the ground and inside a
// bus body, so no drop falls inside the bus.

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class WeatherFollow final : public engine::Component {
public:
    /// A box in a moving frame (a bus), centre and half size in metres.
    struct Cover {
        engine::Handle<engine::Transform> frame;
        engine::Vec3 centre{0, 0, 0};
        engine::Vec3 halfSize{1, 1, 1};
    };

    engine::Handle<engine::Transform> camera;  ///< followed; null: the emitter stays put
    /// Metres ahead of the camera, along its view turned level, that the shower is centred
    /// on: a driving camera stands well back from the bus it looks at.
    float aheadM = 0.0f;
    /// Ground height at (x, z), metres; null: no ground.
    std::function<float(float x, float z)> groundHeight;
    std::vector<Cover> covers;

    /// Makes `particles` die where they meet this cover.
    void stop(engine::ParticleSystem& particles);
    void Update() override;
    /// Whether a particle at `p` has met cover.
    bool covered(const engine::Vec3& p) const;
};

}  // namespace game
