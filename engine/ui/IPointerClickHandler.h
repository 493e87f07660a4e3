#pragma once
// Implemented by components that want to know when the finger that pressed the object is lifted over it
// without having left it.
#include "engine/ui/PointerEventData.h"

namespace Engine::UI {

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

} // namespace Engine::UI
