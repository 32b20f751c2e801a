#pragma once
// The keys of the desktop, shown to a new player: when the drive controls first appear in one
// of the first levels, a strip names the keys for the engine, driving, doors, reset, camera
// and pause for a few seconds; the pause dialog's keys button shows it again. Never on a phone
// or tablet, and gone for good once a finger touches the screen (a touch screen has its own
// controls). Reads the input's platform and pointers; shows and hides `hint`.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class KeyHint final : public engine::Component {
public:
    engine::Handle<engine::GameObject> hint;      ///< the strip naming the keys
    engine::Handle<engine::GameObject> controls;  ///< shown while the player drives (a pedal)
    /// The same keys inside the pause dialog, shown with the hint when the dialog asks for
    /// them (the hint itself is under the dialog until the game runs again); may be null.
    engine::Handle<engine::GameObject> pauseKeys;
    int level = 1;  ///< the level being played
    /// Levels from 1 up to this one show the hint on their own; later ones only on request.
    int firstLevels = 3;
    /// Seconds of game time the hint stays up, counted while it is up.
    float showSeconds = 8.0f;

    void Start() override;
    void Update() override;
    static void Describe(engine::TypeInfo& t);
    /// Shows the hint again for `showSeconds` (the pause dialog's keys button).
    void ShowKeysClicked();

    /// Seconds the hint stays up from now; 0: hidden.
    float secondsLeft() const { return left_; }

private:
    bool keysApply() const;
    void show(bool on);
    void showPauseKeys(bool on);
    bool seenControls_ = false;  ///< the controls have appeared once in this level
    bool touched_ = false;       ///< a finger has touched the screen
    float left_ = 0.0f;
};

}  // namespace game
