/*
 * Runs a countdown that keeps the key hint up. It is started when the drive controls first become
 * active in an early level, or by ShowKeysClicked, and Update runs it down and hides both panels
 * at zero. Once keysApply fails, Update clears the countdown and keeps both panels hidden.
 */
#include "cockpit/key_hint.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"

namespace game {

void KeyHint::Describe(engine::TypeInfo& t) {
    t.op("ShowKeysClicked", &KeyHint::ShowKeysClicked);
}

bool KeyHint::keysApply() const {
    return !touched_ && engine().input().platform() == engine::Platform::Desktop;
}

void KeyHint::show(bool on) {
    if (hint && hint->activeSelf() != on) hint->SetActive(on);
}

void KeyHint::showPauseKeys(bool on) {
    if (pauseKeys && pauseKeys->activeSelf() != on) pauseKeys->SetActive(on);
}

void KeyHint::Start() {
    show(false);
    showPauseKeys(false);
}

void KeyHint::ShowKeysClicked() {
    if (!keysApply()) return;
    left_ = showSeconds;
    show(true);
    showPauseKeys(true);
}

void KeyHint::Update() {
    // Fingers are pointers 1 and up; the mouse is pointer 0.
    for (const engine::Pointer& p : engine().input().pointers())
        if (p.id > 0) touched_ = true;
    if (!keysApply()) {
        left_ = 0.0f;
        show(false);
        showPauseKeys(false);
        return;
    }
    // seenControls_ is set whatever the level, so controls that hide and come back do not start
    // the hint again.
    if (!seenControls_ && controls && controls->activeInHierarchy()) {
        seenControls_ = true;
        if (level >= 1 && level <= firstLevels) {
            left_ = showSeconds;
            show(true);
        }
    }
    if (left_ <= 0.0f) return;
    left_ -= time().deltaTime;
    if (left_ <= 0.0f) {
        left_ = 0.0f;
        show(false);
        showPauseKeys(false);
    }
}

}  // namespace game
