#pragma once
// Sizes an object asks of the layout group it is in. A negative value means "not set": the group
// then uses the object's own layout group's wish, or its current size (preferred), 0 (minimum)
// and 0 (flexible). Flexible shares out the room left over after the preferred sizes.
#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace Engine::UI {

class LayoutElement : public Engine::Component {
    ENGINE_COMPONENT(LayoutElement)
public:
    bool IgnoreLayout() const { return m_IgnoreLayout; }
    void SetIgnoreLayout(bool on) { m_IgnoreLayout = on; }
    float MinWidth() const { return m_MinWidth; }
    void SetMinWidth(float v) { m_MinWidth = v; }
    float MinHeight() const { return m_MinHeight; }
    void SetMinHeight(float v) { m_MinHeight = v; }
    float PreferredWidth() const { return m_PreferredWidth; }
    void SetPreferredWidth(float v) { m_PreferredWidth = v; }
    float PreferredHeight() const { return m_PreferredHeight; }
    void SetPreferredHeight(float v) { m_PreferredHeight = v; }
    float FlexibleWidth() const { return m_FlexibleWidth; }
    void SetFlexibleWidth(float v) { m_FlexibleWidth = v; }
    float FlexibleHeight() const { return m_FlexibleHeight; }
    void SetFlexibleHeight(float v) { m_FlexibleHeight = v; }

    // By axis: 0 is width, 1 is height.
    float Min(int axis) const { return axis == 0 ? m_MinWidth : m_MinHeight; }
    float Preferred(int axis) const { return axis == 0 ? m_PreferredWidth : m_PreferredHeight; }
    float Flexible(int axis) const { return axis == 0 ? m_FlexibleWidth : m_FlexibleHeight; }

private:
    bool m_IgnoreLayout = false;
    float m_MinWidth = -1;
    float m_MinHeight = -1;
    float m_PreferredWidth = -1;
    float m_PreferredHeight = -1;
    float m_FlexibleWidth = -1;
    float m_FlexibleHeight = -1;
};

} // namespace Engine::UI
