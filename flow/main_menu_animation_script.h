#pragma once
// Brings the main menu's four background pictures in one after another, one every 6 s. They
// are only ever switched on, so from the fourth call on all four show.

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
