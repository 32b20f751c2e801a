#pragma once
// The title picture over the main menu when the app opens. A tap clears it; and once the player
// has been into another scene and come back (BGG), the menu opens without it for the rest of
// the app's run.

#include "engine/core/component.h"

namespace game {

class BGScript final : public engine::Component {
public:
    engine::GameObject* BG = nullptr;      ///< the title picture
    engine::GameObject* btn = nullptr;     ///< the tap button over it, bound to Tap
    engine::GameObject* sound0 = nullptr;  ///< active while the overlay is up
    engine::GameObject* sound1 = nullptr;  ///< active once it is gone

    /// True once the player has come home during this run (lives in the run state).
    static bool& BGG();

    static void Describe(engine::TypeInfo& t);
    void Update() override;
    void Tap();

private:
    void hideOverlay();
};

}  // namespace game
