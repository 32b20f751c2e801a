#pragma once
// Switches between four fixed view cameras by name: "camShed", "camTools", "camBridge",
// "camFences". Any other name changes nothing. The shed view is on when the scene starts.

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
