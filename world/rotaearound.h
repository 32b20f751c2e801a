#pragma once
// Holds a bus object for the scene; it does nothing by itself.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class rotaearound final : public engine::Component {
public:
    engine::Handle<engine::GameObject> bus;
};

}  // namespace game
