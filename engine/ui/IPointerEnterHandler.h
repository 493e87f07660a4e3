#pragma once
// Implemented by components that want to know when a finger comes over the object (or a child) while no other
// finger is over it.
#include "engine/ui/PointerEventData.h"

namespace Engine::UI {

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

} // namespace Engine::UI
