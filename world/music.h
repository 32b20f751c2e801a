#pragma once
// The background music: plays while the stored music switch "sound" is 1, stops while it is
// 2, and survives scene loads. When a scene brings its own copy while another survives from
// an earlier scene, the newcomer removes itself and the music plays on uninterrupted.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class Music final : public engine::Component {
public:
    int soundOnOff = 0;                        ///< last value read from the store
    engine::Handle<engine::GameObject> music;  ///< the object whose audio source plays the music

    void Update() override;
    void OnDestroy() override;

    /// The music object that lives on across scene loads, null when none does.
    static Music* survivor();
};

}  // namespace game
