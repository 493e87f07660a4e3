#pragma once
// Implemented by components that want to know when the selection moves away from them.
namespace Engine::UI {

class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

} // namespace Engine::UI
