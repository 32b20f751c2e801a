/*
 * Switches a bus's headlights, horn and indicators in answer to button operations registered by
 * name in Describe. The handlers for clicks and the horn first call findLamps, which follows the
 * bus the controls currently target, and then show or hide its child objects and enable its
 * sounds. The state fields hold 1 when the next click switches on and 2 when it was switched on
 * before. Left, right and emergency share the same two lamps and one ticking sound, so their
 * handlers also change each other's lamps and states.
 */
#include "cockpit/bus_components_script.h"

#include <memory>

#include "cockpit/vehicle_standard_input.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/ui/image.h"
#include "vehicle/vehicle_controller.h"

namespace game {

using engine::GameObject;

void BusComponentsScript::Describe(engine::TypeInfo& t) {
    // Start schedules indicatorsoff by this same string, so a rename has to be made in both
    // places.
    t.op("headlightclicked", &BusComponentsScript::headlightclicked)
        .op("HornbtnClickeddown", &BusComponentsScript::HornbtnClickeddown)
        .op("HornbtnClickedup", &BusComponentsScript::HornbtnClickedup)
        .op("leftIndicatorclicked", &BusComponentsScript::leftIndicatorclicked)
        .op("rightIndicatorclicked", &BusComponentsScript::rightIndicatorclicked)
        .op("emergencyindicatorclicked", &BusComponentsScript::emergencyindicatorclicked)
        .op("indicatorsoff", &BusComponentsScript::indicatorsoff);
}

namespace {

void show(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}

bool showing(const GameObject* g) {
    return g && g->activeInHierarchy();
}

}  // namespace

void BusComponentsScript::findLamps() {
    GameObject* bus = controls && controls->target ? &controls->target->gameObject() : nullptr;
    // Without a target the earlier pointers stay; with the same bus the lookup by name is skipped,
    // so calling this on every click is cheap.
    if (!bus || bus == bus_) return;
    bus_ = bus;
    auto child = [&](const char* name) -> GameObject* {
        engine::Transform* t = bus->transform().Find(name);
        return t ? &t->gameObject() : nullptr;
    };
    // These names must match the bus's child objects exactly; a missing one leaves null, which the
    // handlers test for.
    LeftIndicator = child("Left-Ind");
    rightIndicator = child("right-ind");
    headlights = child("Headlight");
    if (GameObject* g = child("Horn"))
        if (auto* s = g->GetComponent<engine::AudioSource>()) horn = s;
    if (GameObject* g = child("IndicatorSound"))
        if (auto* s = g->GetComponent<engine::AudioSource>()) indicator = s;
}

void BusComponentsScript::Start() {
    findLamps();
    // All four start at 1, so the first click on any of them switches on.
    leftIndicatorState = rightIndicatorState = emergencyindicatorstate = headlightstate = 1;
    show(headlights, false);
    Invoke("indicatorsoff", 0.1f);
}

void BusComponentsScript::indicatorsoff() {
    show(LeftIndicator, false);
    show(rightIndicator, false);
}

void BusComponentsScript::click() {
    // The click sound belongs to the scene, not the bus; if the object or its source is missing or
    // inactive, the click is silent.
    if (GameObject* g = scene().Find("buttonclick"))
        if (auto* s = g->GetComponent<engine::AudioSource>(); s && s->isActiveAndEnabled())
            s->Play();
}

void BusComponentsScript::ticking(bool on) {
    if (indicator) indicator->setEnabled(on);
}

void BusComponentsScript::headlightclicked() {
    findLamps();
    // A bus without headlights gets no click sound and no state change.
    if (!headlights) return;
    click();
    const bool on = headlightstate == 1;
    // The picture is optional: with no image or no loadable sprite the lamps still switch.
    if (headlightonoff)
        if (auto sprite = engine().resources().load<engine::Sprite>(on ? "light-of" : "light-on"))
            headlightonoff->sprite = *sprite;
    show(headlights, on);
    headlightstate = on ? 2 : 1;
}

void BusComponentsScript::HornbtnClickeddown() {
    findLamps();
    if (horn) horn->setEnabled(true);
}

void BusComponentsScript::HornbtnClickedup() {
    findLamps();
    if (!horn) return;
    // The click is heard on release only, so that pressing starts nothing but the horn.
    click();
    horn->setEnabled(false);
}

void BusComponentsScript::emergencyindicatorclicked() {
    findLamps();
    // Both lamps are required, since this handler and the two side handlers always work on the
    // pair.
    if (!LeftIndicator || !rightIndicator) return;
    click();
    if (emergencyindicatorstate == 1) {
        ticking(true);
        show(LeftIndicator, true);
        show(rightIndicator, true);
        emergencyindicatorstate = 2;
    } else {
        // Switching the emergency lights off also clears both sides, so the next left or right
        // click switches on afresh.
        leftIndicatorState = rightIndicatorState = 1;
        ticking(false);
        show(LeftIndicator, false);
        show(rightIndicator, false);
        emergencyindicatorstate = 1;
    }
}

void BusComponentsScript::leftIndicatorclicked() {
    findLamps();
    if (!LeftIndicator || !rightIndicator) return;
    click();
    if (leftIndicatorState == 1) {
        ticking(true);
        show(LeftIndicator, true);
        show(rightIndicator, false);
        leftIndicatorState = 2;
    } else if (showing(rightIndicator)) {
        // Reached when left was on and something lit the right lamp since. Click left, then right:
        // both states are 2 and only the right lamp shows, so another left click swaps the lamps
        // back instead of switching off.
        show(LeftIndicator, true);
        show(rightIndicator, false);
        ticking(true);
    } else {
        // Left is already on and the right lamp is dark, so this click ends all signalling and
        // returns the three indicator states to 1.
        emergencyindicatorstate = 1;
        ticking(false);
        show(LeftIndicator, false);
        leftIndicatorState = rightIndicatorState = 1;
    }
}

void BusComponentsScript::rightIndicatorclicked() {
    findLamps();
    if (!LeftIndicator || !rightIndicator) return;
    click();
    // Mirrors leftIndicatorclicked with the sides exchanged. The left state is not reset here,
    // which is what lets a later left click take the swapping branch.
    if (rightIndicatorState == 1) {
        ticking(true);
        show(rightIndicator, true);
        show(LeftIndicator, false);
        rightIndicatorState = 2;
    } else if (showing(LeftIndicator)) {
        ticking(true);
        show(rightIndicator, true);
        show(LeftIndicator, false);
    } else {
        leftIndicatorState = 1;
        emergencyindicatorstate = 1;
        ticking(false);
        show(rightIndicator, false);
        rightIndicatorState = 1;
    }
}

}  // namespace game
