#pragma once
// Switches between four fixed view cameras by name: "camShed", "camTools", "camBridge",
// "camFences". Any other name changes nothing. The shed view is on when the scene starts.

#include <string>

#include "engine/core/component.h"

namespace game {

class CameraController final : public engine::Component {
public:
    engine::GameObject* CameraShed = nullptr;
    engine::GameObject* CameraFences = nullptr;
    engine::GameObject* CameraBridge = nullptr;
    engine::GameObject* CameraTools = nullptr;

    void Start() override;
    static void Describe(engine::TypeInfo& t);
    void EnableCamera(std::string camera);
};

}  // namespace game
