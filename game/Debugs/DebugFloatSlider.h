#pragma once
// A debug menu slider of real numbers.
#include "Debugs/DebugSliderBase.h"

namespace Debugs {

class DebugFloatSlider : public DebugSliderBase<float> {
    ENGINE_COMPONENT(DebugFloatSlider)
public:
    // The range from min to max; then the bound value is shown and reported.
    void Init(const std::string& title, Getter getter, Setter setter, float min, float max) override;
    void UpdateValue(bool isForceUpdate) override;
    void OnValueChanged(float value) override;
    // A finite number ("2", "-0.5", "1e1"), with optional spaces and sign; anything else is ignored.
    void OnEndEdit(const std::string& text) override;
};

} // namespace Debugs
