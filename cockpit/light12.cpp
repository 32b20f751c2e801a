/*
 * Alternates two lamps through a chain of scheduled calls: Start fires the first, then each
 * operation schedules the other by the name registered in Describe, so the strings must match.
 */
#include "cockpit/light12.h"

#include "engine/core/game_object.h"

namespace game {

void light12::Describe(engine::TypeInfo& t) {
    t.op("lightt", &light12::lightt).op("lighttt", &light12::lighttt);
}

void light12::Start() {
    Invoke("lightt", 0.0f);
}

void light12::lightt() {
    if (l1) l1->SetActive(true);
    if (l2) l2->SetActive(false);
    Invoke("lighttt", kHalfPeriodS);
}

void light12::lighttt() {
    if (l1) l1->SetActive(false);
    if (l2) l2->SetActive(true);
    Invoke("lightt", kHalfPeriodS);
}

}  // namespace game
