/*
 * Switches the siren and swaps its two buttons. The off button's active state doubles as the
 * record of whether the siren is on, which both toggle and findSiren read.
 */
#include "cockpit/siron_script.h"

#include "cockpit/vehicle_standard_input.h"
#include "engine/core/game_object.h"
#include "vehicle/vehicle_controller.h"

namespace game {

void SironScript::Describe(engine::TypeInfo& t) {
    t.op("Sirenbtn1", &SironScript::Sirenbtn1).op("Sirenbtn2", &SironScript::Sirenbtn2);
}

void SironScript::findSiren() {
    if (!controls || !controls->target) return;
    engine::GameObject* bus = &controls->target->gameObject();
    engine::Transform* s = bus->transform().Find("Siren");
    // A bus without a "Siren" child leaves the current one in place, and finding the same one
    // again changes nothing.
    if (!s || &s->gameObject() == siren) return;
    if (siren) siren->SetActive(false);  // the controls moved: the old bus goes quiet
    siren = &s->gameObject();
    // The new bus takes over the current state: off button showing means siren on.
    siren->SetActive(siren2 && siren2->activeSelf());
}

void SironScript::Sirenbtn1() {
    findSiren();
    if (siren1) siren1->SetActive(false);
    if (siren2) siren2->SetActive(true);
    if (siren) siren->SetActive(true);
}

void SironScript::Sirenbtn2() {
    findSiren();
    if (siren1) siren1->SetActive(true);
    if (siren2) siren2->SetActive(false);
    if (siren) siren->SetActive(false);
}

void SironScript::toggle() {
    if (siren2 && siren2->activeSelf())
        Sirenbtn2();
    else
        Sirenbtn1();
}

}  // namespace game
