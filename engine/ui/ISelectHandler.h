#pragma once
// Implemented by components that take the selection when a finger goes down on them (input fields).
namespace Engine::UI {

class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};

} // namespace Engine::UI
