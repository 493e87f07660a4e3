#pragma once
// A debug widget bound to a value elsewhere: pulls that value into the widget on request.

namespace Debugs {

class IDebugValueUpdatable {
public:
    virtual ~IDebugValueUpdatable() = default;
    // Shows the bound value; forced, it also reports it (label and setter) when it did not change.
    virtual void UpdateValue(bool isForceUpdate) = 0;
};

} // namespace Debugs
