#pragma once
// Implemented by components that want to know when the finger that pressed the object is lifted or cancelled,
// wherever it is.
#include "engine/ui/PointerEventData.h"

namespace Engine::UI {

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

} // namespace Engine::UI
