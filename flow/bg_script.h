#pragma once
// The title picture over the main menu when the app opens. A tap clears it; and once the player
// has been into another scene and come back (BGG), the menu opens without it for the rest of
// the app's run.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class BGScript final : public engine::Component {
public:
    engine::Handle<engine::GameObject> BG;      ///< the title picture
    engine::Handle<engine::GameObject> btn;     ///< the tap button over it, bound to Tap
    engine::Handle<engine::GameObject> sound0;  ///< active while the overlay is up
    engine::Handle<engine::GameObject> sound1;  ///< active once it is gone

    /// True once the player has come home during `engine`'s run (lives in its run state).
    static bool& BGG(engine::Engine& engine);

    static void Describe(engine::TypeInfo& t);
    void Update() override;
    void Tap();

private:
    void hideOverlay();
};

}  // namespace game
