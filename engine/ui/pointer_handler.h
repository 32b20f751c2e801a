#pragma once
// Implemented by UI components that react to pointers (buttons, sliders, event triggers). The
// event system sends each kind to the nearest object, from the hit one up through its
// parents, that has a handler for that kind.

#include "engine/ui/pointer_event_data.h"

namespace engine {

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool handles(PointerEventKind kind) const = 0;
    virtual void onPointerEvent(PointerEventKind kind, const PointerEventData& data) = 0;
};

}  // namespace engine
