#pragma once
// The level's environment: on its first frame it applies the stored control scheme, day or
// night and the weather to the scene (skybox, lighting group, rain and snow, night and rain
// sounds, recurring thunder) and starts the route arrows blinking yellow and green. The same
// changes are operations that in-level buttons can call; they store what they choose.

#include <vector>

#include "engine/core/handle.h"
#include "engine/render/material.h"
#include "rules/level_controls.h"

namespace game {

/// Its door shortcut's hook, openParkedStopDoors, comes from DoorShortcut.
class SettingScript final : public DoorShortcut {
public:
    engine::Handle<engine::GameObject> Lights;    ///< day lighting group: only by day when sunny
    engine::Handle<engine::GameObject> spotliht;  ///< night and overcast lighting group
    std::vector<engine::Handle<engine::GameObject>>
        rain;  ///< rain effect objects, switched together
    /// Snow effect objects: on with snow, off with rain or sun.
    std::vector<engine::Handle<engine::GameObject>> snow;
    engine::MaterialPtr ArrowMateria;  ///< shared by the route's arrows; its colour blinks

    static constexpr engine::Vec4 kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
    static constexpr engine::Vec4 kGreen{0, 1, 0, 1};
    static constexpr engine::Vec4 kGray{0.5f, 0.5f, 0.5f, 1};
    /// Seconds after level start of the first thunder clap, then between claps.
    static constexpr float kFirstThunderS = 20.0f, kThunderPeriodS = 40.0f;

    void Start() override;
    static void Describe(engine::TypeInfo& t);

    void ButtonsOptionClicked();
    void SteeringOptionClicked();
    void TiltOptionClicked();
    void dayclick();
    void nightclick();
    void Rainclick();
    void Snowclick();
    void Sunnyclick();
    void thunder();
    void DoorOpenClick() override;
    /// One run of the arrow sequence: authored colour, yellow after 1 s, green after 2 s, then
    /// the next run.
    void colorChange();

private:
    void play(const char* objectName);
    void setSkybox(const char* name);
    void store(std::string_view key, int value);
};

}  // namespace game
