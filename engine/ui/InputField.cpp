/*
 * Keeps an edited string valid and mirrors it to a label and a placeholder. Text set from code is
 * filtered from scratch, while typed text is filtered as a continuation of what is there. Either
 * way an actual change updates the label before listeners run. Focus gates typing, and losing it
 * reports the final text.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace Engine::UI {

ENGINE_REGISTER_COMPONENT(InputField) {
    fields.Base<Selectable>();
    fields.Add("m_Text", &InputField::m_Text);
    fields.Add("m_ContentType", &InputField::m_ContentType);
    fields.Add("m_CharacterLimit", &InputField::m_CharacterLimit);
    fields.Add("m_TextComponent", &InputField::m_TextComponent);
    fields.Add("m_Placeholder", &InputField::m_Placeholder);
}

namespace {
// Length of the UTF-8 sequence that starts with this byte (1 for stray continuation bytes).
size_t SequenceLength(unsigned char lead) {
    // Tested from the largest lead byte down, since a four-byte lead would pass the lower
    // thresholds too.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

int CharacterCount(const std::string& text) {
    int n = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter counts once.
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}
} // namespace

void InputField::Awake() {
    // The stored text may not fit the content type or limit, so it is filtered here without
    // notifying listeners.
    m_Text = Filter(std::string(), m_Text);
    UpdateLabel();
}

void InputField::OnDisable() {
    DeactivateInputField();
}

// Copies whole characters and drops unsuitable ones, which do not count towards the limit. For
// DecimalNumber, "-1.5.2a" after an empty string gives "-1.52"; for IntegerNumber it gives "-152".
std::string InputField::Filter(const std::string& current, std::string_view text) const {
    std::string out = current;
    int count = CharacterCount(out);
    for (size_t i = 0; i < text.size();) {
        // A sequence cut off at the end of the input is clamped to the bytes that remain.
        const size_t len = std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        const std::string_view ch = text.substr(i, len);
        i += len;
        if (m_CharacterLimit > 0 && count >= m_CharacterLimit)
            break;
        if (m_ContentType != ContentType::Standard) {
            const char c = ch[0];
            const bool digit = len == 1 && c >= '0' && c <= '9';
            // Looks at the result so far, including `current`, so a minus is accepted only as the
            // very first character.
            const bool sign = len == 1 && c == '-' && out.empty();
            const bool point = len == 1 && c == '.' && m_ContentType == ContentType::DecimalNumber &&
                               out.find('.') == std::string::npos;
            if (!digit && !sign && !point)
                continue;
        }
        out.append(ch);
        ++count;
    }
    return out;
}

void InputField::Set(std::string_view text, bool notify) {
    std::string filtered = Filter(std::string(), text);
    // Compared after filtering, so input that differs only in rejected characters causes no update
    // or signal.
    if (filtered == m_Text)
        return;
    m_Text = std::move(filtered);
    UpdateLabel();
    if (notify)
        m_OnValueChanged.Invoke(m_Text);
}

void InputField::AppendText(std::string_view utf8) {
    if (!m_IsFocused)
        return;
    std::string next = Filter(m_Text, utf8);
    if (next == m_Text)
        return;
    m_Text = std::move(next);
    UpdateLabel();
    m_OnValueChanged.Invoke(m_Text);
}

void InputField::Backspace() {
    if (!m_IsFocused || m_Text.empty())
        return;
    // Steps back over continuation bytes to the lead byte, so a multi-byte character is erased
    // whole.
    size_t end = m_Text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(m_Text[end]) & 0xC0) == 0x80)
        --end;
    m_Text.erase(end);
    UpdateLabel();
    m_OnValueChanged.Invoke(m_Text);
}

void InputField::ActivateInputField() {
    if (IsInteractable())
        m_IsFocused = true;
}

void InputField::DeactivateInputField() {
    if (!m_IsFocused)
        return;
    // Cleared before the signal, so a listener that ends editing again does not trigger a second
    // report.
    m_IsFocused = false;
    m_OnEndEdit.Invoke(m_Text);
}

void InputField::OnSelect() {
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
}

void InputField::SetTextComponent(Text* label) {
    m_TextComponent.Reset(label);
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    m_Placeholder.Reset(placeholder);
    UpdateLabel();
}

void InputField::UpdateLabel() {
    if (Text* label = m_TextComponent.Get())
        label->SetText(m_Text);
    if (Graphic* placeholder = m_Placeholder.Get())
        placeholder->SetEnabled(m_Text.empty());
}

} // namespace Engine::UI
