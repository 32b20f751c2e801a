#pragma once
// Four fixed view cameras, "camShed", "camTools", "camBridge" and "camFences", one on at a
// time, picked by name; an unknown name leaves things as they are. The scene opens on the
// shed.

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
