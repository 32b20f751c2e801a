/*
 * Looks scene objects up by name or tag on each call and acts on the component found there,
 * keeping no state of its own. A missing object or component makes the step do nothing, so a scene
 * may leave such parts out.
 */
#include "flow/menu_actions.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

void playButtonClick(engine::Scene& scene) {
    engine::GameObject* g = scene.Find("buttonclick");
    auto* src = g ? g->GetComponent<engine::AudioSource>() : nullptr;
    if (src && src->isActiveAndEnabled()) src->Play();
}

void showLoadingPicture(engine::Scene& scene, bool caption) {
    if (engine::GameObject* g = scene.Find("Loading"))
        if (auto* img = g->GetComponent<engine::Image>()) img->setEnabled(true);
    if (!caption) return;
    if (engine::GameObject* g = scene.Find("LText"))
        if (auto* t = g->GetComponent<engine::Text>()) t->setEnabled(true);
}

void animateDialogPart(engine::Animator* a, bool show) {
    if (!a) return;
    // Both flags are written together, so exactly one is true and an earlier opposite request is
    // cleared.
    a->SetBool("Show", show);
    a->SetBool("Close", !show);
}

void animateDialogPart(engine::GameObject* part, bool show) {
    if (part) animateDialogPart(part->GetComponent<engine::Animator>(), show);
}

engine::GameObject* findMusic(engine::Scene& scene) {
    return scene.FindWithTag("Music");
}

void destroyMusic(engine::Scene& scene, engine::GameObject* music) {
    // The object may have gone since it was found (a duplicate removes itself): only a
    // live object of this scene is destroyed.
    if (!music) return;
    // Compares addresses only, because `music` may point to an object already gone; reading
    // through it before a match would be invalid.
    for (const auto& o : scene.objects())
        if (o.get() == music && !o->isDestroyed()) {
            scene.Destroy(*music);
            return;
        }
}

}  // namespace game
