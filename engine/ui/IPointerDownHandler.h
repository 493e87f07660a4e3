#pragma once
// Implemented by components that want to know when a finger goes down on the object or on an object below it.
#include "engine/ui/PointerEventData.h"

namespace Engine::UI {

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

} // namespace Engine::UI
