#pragma once
// A breakable obstacle: when the bus hits it, its parts come loose and fly apart, the blast of
// the object named "Sport Coupe" goes off, dust and sparks show, the view switches to the crash
// camera and the whole game runs in slow motion (time scale 0.3) for half a second of game
// time. Slow motion only starts from normal speed and only undoes its own time scale, so it
// never cancels a pause or a result dialog.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class scriptcrash final : public engine::Component {
public:
    std::vector<engine::Handle<engine::Transform>> childs;  ///< parts that fly apart
    engine::Handle<engine::GameObject> particles;           ///< shown on the crash
    engine::Handle<engine::GameObject> particles1;          ///< shown on the crash
    engine::Handle<engine::GameObject> PCamera;             ///< shown on the crash
    engine::Handle<engine::GameObject> MCamera;             ///< hidden on the crash
    float partMassKg = 15.0f;                               ///< mass each loose part gets

    /// The time scale of the slow motion.
    static constexpr float kSlowScale = 0.3f;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    bool broken() const { return broken_; }
    static void Describe(engine::TypeInfo& t);

private:
    void time();
    bool broken_ = false;
};

}  // namespace game
