#pragma once
// Tells the driver a checkpoint was passed: each checkpoint gate's marker is taken down when
// the bus goes through it, and the frame that happens the notice ("CHECKPOINT") is shown for a
// couple of seconds.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
}

namespace game {

class CheckpointNotice final : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>>
        gates;                                  ///< each checkpoint's marker, hidden once passed
    engine::Handle<engine::GameObject> notice;  ///< the HUD message, hidden until a gate is passed
    float showForS = 2.5f;                      ///< seconds the message stays up

    void Start() override;
    void Update() override;

    int passed() const { return passed_; }  ///< gates seen passed so far

private:
    std::vector<bool> shown_;
    float left_ = 0;
    int passed_ = 0;
};

}  // namespace game
