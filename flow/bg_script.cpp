/*
 * Swaps the title overlay for the menu behind it: a tap does so with a click sound, and Update
 * does so silently on each frame while the run-state flag BGG is set.
 */
#include "flow/bg_script.h"

#include "engine/core/game_object.h"
#include "flow/menu_actions.h"
#include "rules/run_state.h"

namespace game {

bool& BGScript::BGG(engine::Engine& engine) {
    return runState(engine).BGG;
}

void BGScript::Describe(engine::TypeInfo& t) {
    t.op("Tap", &BGScript::Tap);
}

void BGScript::hideOverlay() {
    if (sound0) sound0->SetActive(false);
    if (sound1) sound1->SetActive(true);
    if (BG) BG->SetActive(false);
    if (btn) btn->SetActive(false);
}

void BGScript::Update() {
    if (BGG(engine())) hideOverlay();
}

void BGScript::Tap() {
    playButtonClick(scene());
    hideOverlay();
}

}  // namespace game
