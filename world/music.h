#pragma once
// The background music (the menu tune). It follows the stored switch "sound" (1 plays,
// 2 is silent) and lives on across scene loads: the first copy stays, and a later scene's own
// copy, finding it, removes itself, so the music never restarts on a scene change.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class Music final : public engine::Component {
public:
    int soundOnOff = 0;                        ///< last value read from the store
    engine::Handle<engine::GameObject> music;  ///< the object whose audio source plays the music

    void Update() override;
    void OnDestroy() override;

    /// The music object that lives on across `engine`'s scene loads, null when none does.
    static Music* survivor(engine::Engine& engine);
};

}  // namespace game
