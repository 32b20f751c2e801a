/*
 * Runs, for each pointer event, the callbacks of the entries whose kind matches. The list size is
 * read anew on every step, so a matching entry added by a callback still runs for the same event.
 */
#include "engine/ui/event_trigger.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_system.h"

namespace engine {

// The reference points into the vector, so finish with it before adding another entry, which may
// move them all.
EventTrigger::Entry& EventTrigger::add(PointerEventKind kind) {
    triggers.push_back({});
    triggers.back().eventID = kind;
    return triggers.back();
}

void EventTrigger::addListener(PointerEventKind kind,
                               std::function<void(const PointerEventData&)> fn) {
    add(kind).callback.addListener(std::move(fn));
}

void EventTrigger::onPointerEvent(PointerEventKind kind, const PointerEventData& data) {
    // By index, with a copy: a callback may add entries.
    for (size_t i = 0; i < triggers.size(); ++i) {
        if (triggers[i].eventID != kind) continue;
        // Growing the vector could otherwise destroy the callback while it runs.
        const UiEvent<const PointerEventData&> cb = triggers[i].callback;
        cb.invoke(data);
    }
}

void EventTrigger::OnDestroy() {
    if (auto* ui = scene().findService<UiSystem>()) ui->forget(gameObject());
}

}  // namespace engine
