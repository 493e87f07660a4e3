#pragma once
// Implemented by components that want to know when the finger that pressed the object moves.
#include "engine/ui/PointerEventData.h"

namespace Engine::UI {

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

} // namespace Engine::UI
