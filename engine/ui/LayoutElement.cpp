/*
 * Registers the layout wishes by name. The sizes start at -1, so an element on which nothing is
 * set leaves LayoutGroup to its fallbacks, while an explicit 0 counts as set.
 */
#include "engine/ui/LayoutElement.h"

namespace Engine::UI {

ENGINE_REGISTER_COMPONENT(LayoutElement) {
    fields.Add("m_IgnoreLayout", &LayoutElement::m_IgnoreLayout);
    fields.Add("m_MinWidth", &LayoutElement::m_MinWidth);
    fields.Add("m_MinHeight", &LayoutElement::m_MinHeight);
    fields.Add("m_PreferredWidth", &LayoutElement::m_PreferredWidth);
    fields.Add("m_PreferredHeight", &LayoutElement::m_PreferredHeight);
    fields.Add("m_FlexibleWidth", &LayoutElement::m_FlexibleWidth);
    fields.Add("m_FlexibleHeight", &LayoutElement::m_FlexibleHeight);
}

} // namespace Engine::UI
