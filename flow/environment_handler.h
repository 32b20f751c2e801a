#pragma once
// The environment choice before the garage; the choice lasts for the run of the app.

#include "engine/core/component.h"

namespace game {

/// The environment choice: records the pressed environment for the run and goes on to the
/// garage.
class EnvironmentHandler final : public engine::Component {
public:
    static void Describe(engine::TypeInfo& t);
    void EnvironmentButtonClicked(int index);
    void BackButtonClicked();
};

}  // namespace game
