/*
 * Compares each gate's active state with the one stored last frame, so a gate going from shown to
 * hidden counts as passed and restarts the notice's countdown.
 */
#include "level/checkpoint_notice.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace game {

void CheckpointNotice::Start() {
    shown_.clear();
    // A null gate, or one already hidden at the start, is stored as not shown, so it isn't counted
    // as passed.
    for (engine::GameObject* g : gates) shown_.push_back(g && g->activeSelf());
    if (notice) notice->SetActive(false);
}

void CheckpointNotice::Update() {
    for (size_t i = 0; i < gates.size() && i < shown_.size(); ++i) {
        const bool now = gates[i] && gates[i]->activeSelf();
        if (shown_[i] && !now) {
            ++passed_;
            left_ = showForS;
            if (notice) notice->SetActive(true);
        }
        shown_[i] = now;
    }
    if (left_ > 0) {
        left_ -= time().deltaTime;
        if (left_ <= 0 && notice) notice->SetActive(false);
    }
}

}  // namespace game
