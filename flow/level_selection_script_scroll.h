#pragma once
// A plain level list that goes on to the environment choice; it shows no locks or stars.

#include "engine/core/component.h"

namespace game {

/// The simpler level list: a level button stores the level and goes on to choose the
/// environment.
class LevelSelectionScriptScroll final : public engine::Component {
public:
    static void Describe(engine::TypeInfo& t);
    void Start() override;
    void LevelButtonClicked(int level);
    void BackButtonClicked();
};

}  // namespace game
