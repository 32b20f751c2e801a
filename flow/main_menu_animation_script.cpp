/*
 * Switches on one picture at Start and the next after each period, with currentImg keeping the
 * place in the round.
 */
#include "flow/main_menu_animation_script.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace game {

void MainMenuAnimationScript::Describe(engine::TypeInfo& t) {
    t.op("playAnimation", &MainMenuAnimationScript::playAnimation);
}

void MainMenuAnimationScript::Start() {
    engine().time().timeScale = 1.0f;
    currentImg = 1;
    playAnimation();
    InvokeRepeating("playAnimation", periodSeconds, periodSeconds);
}

void MainMenuAnimationScript::playAnimation() {
    engine::GameObject* pics[] = {img1, img2, img3, img4};
    if (currentImg >= 1 && currentImg <= 4 && pics[currentImg - 1])
        pics[currentImg - 1]->SetActive(true);
    // Advances even when the picture is null, so a missing one costs one turn; 4 goes back to 1.
    currentImg = currentImg >= 4 ? 1 : currentImg + 1;
}

}  // namespace game
