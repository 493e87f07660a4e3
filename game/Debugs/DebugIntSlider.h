#pragma once
// A debug menu slider of whole numbers.
#include "Debugs/DebugSliderBase.h"

namespace Debugs {

class DebugIntSlider : public DebugSliderBase<int> {
    ENGINE_COMPONENT(DebugIntSlider)
public:
    // The range from min to max; then the bound value is shown and reported.
    void Init(const std::string& title, Getter getter, Setter setter, int min, int max) override;
    void UpdateValue(bool isForceUpdate) override;
    void OnValueChanged(float value) override;
    // A whole number, with optional spaces and sign; anything else is ignored.
    void OnEndEdit(const std::string& text) override;
};

} // namespace Debugs
