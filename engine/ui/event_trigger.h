#pragma once
// Lists of callbacks for pointer events on one UI object: pedals bind their press and
// release, the steering wheel its press, drag and release. Entries can be added at run time;
// each entry's callbacks run in the order added, entries in list order.

#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_event.h"

namespace engine {

class EventTrigger final : public Component, public PointerHandler {
public:
    struct Entry {
        PointerEventKind eventID = PointerEventKind::PointerDown;
        UiEvent<const PointerEventData&> callback;
    };
    std::vector<Entry> triggers;

    /// Appends an entry for `kind` and returns it.
    Entry& add(PointerEventKind kind);
    /// Appends an entry for `kind` with one callback.
    void addListener(PointerEventKind kind, std::function<void(const PointerEventData&)> fn);

    bool handles(PointerEventKind) const override { return true; }
    void onPointerEvent(PointerEventKind kind, const PointerEventData& data) override;
    void OnDestroy() override;
};

}  // namespace engine
