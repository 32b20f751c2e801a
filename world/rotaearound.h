#pragma once
// Holds a bus object for the scene; it does nothing by itself.

#include "engine/core/component.h"

namespace game {

class rotaearound final : public engine::Component {
public:
    engine::GameObject* bus = nullptr;
};

}  // namespace game
