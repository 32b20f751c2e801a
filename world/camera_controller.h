#pragma once
// Four fixed view cameras, "camShed", "camTools", "camBridge" and "camFences", one on at a
// time, picked by name; an unknown name leaves things as they are. The scene opens on the
// shed.

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class CameraController final : public engine::Component {
public:
    engine::Handle<engine::GameObject> CameraShed;
    engine::Handle<engine::GameObject> CameraFences;
    engine::Handle<engine::GameObject> CameraBridge;
    engine::Handle<engine::GameObject> CameraTools;

    void Start() override;
    static void Describe(engine::TypeInfo& t);
    void EnableCamera(std::string camera);
};

}  // namespace game
