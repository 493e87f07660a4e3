/*
 * Sends the setters that affect layout through one helper, so that assigning an equal value leaves
 * the version alone and costs no new layout.
 */
#include "engine/ui/Text.h"

namespace Engine::UI {

ENGINE_REGISTER_COMPONENT(Text) {
    fields.Base<Graphic>();
    fields.Add("m_Text", &Text::m_Text);
    fields.Add("m_FontSize", &Text::m_FontSize);
    fields.Add("m_FontName", &Text::m_FontName);
    fields.Add("m_Alignment", &Text::m_Alignment);
    fields.Add("m_RichText", &Text::m_RichText);
    fields.Add("m_Wrap", &Text::m_Wrap);
    fields.Add("m_LineSpacing", &Text::m_LineSpacing);
    fields.Add("m_OutlineColor", &Text::m_OutlineColor);
    fields.Add("m_OutlineWidth", &Text::m_OutlineWidth);
}

namespace {
// The value arrives by copy or move and is moved into the field, so a long string is not copied
// again here. The version is unsigned and wraps to 0 after its largest value, so compare it for
// being different, not for being greater.
template <typename T> void Change(T& field, T value, unsigned& version) {
    if (field == value)
        return;
    field = std::move(value);
    ++version;
}
} // namespace

void Text::SetText(std::string text) {
    Change(m_Text, std::move(text), m_Version);
}
void Text::SetFontSize(float size) {
    Change(m_FontSize, size, m_Version);
}
void Text::SetFontName(std::string name) {
    Change(m_FontName, std::move(name), m_Version);
}
void Text::SetAlignment(TextAnchor alignment) {
    Change(m_Alignment, alignment, m_Version);
}
void Text::SetRichText(bool on) {
    Change(m_RichText, on, m_Version);
}
void Text::SetWrap(bool on) {
    Change(m_Wrap, on, m_Version);
}
void Text::SetLineSpacing(float spacing) {
    Change(m_LineSpacing, spacing, m_Version);
}

} // namespace Engine::UI
