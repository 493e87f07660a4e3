#pragma once
// Implemented by components that want to know when the last finger over the object (or a child) leaves it or
// is lifted.
#include "engine/ui/PointerEventData.h"

namespace Engine::UI {

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

} // namespace Engine::UI
