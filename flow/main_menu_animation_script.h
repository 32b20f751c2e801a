#pragma once
// The main menu's four background pictures come in one at a time, 6 s apart. Nothing hides
// them again, so after the fourth call all four stay up.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class MainMenuAnimationScript final : public engine::Component {
public:
    engine::Handle<engine::GameObject> img1;
    engine::Handle<engine::GameObject> img2;
    engine::Handle<engine::GameObject> img3;
    engine::Handle<engine::GameObject> img4;
    int currentImg = 1;  ///< the picture to bring in next, 1..4
    /// Seconds between two pictures.
    float periodSeconds = 6.0f;

    static void Describe(engine::TypeInfo& t);
    void Start() override;
    void playAnimation();
};

}  // namespace game
