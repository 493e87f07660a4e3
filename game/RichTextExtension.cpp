/*
 * SafeSetText remembers the label, adds the glyphs its text needs and normally just sets the text.
 * If the atlas has no room, it clears the atlas and ReapplyText goes through the remembered labels
 * to add their glyphs again. The label list is static, so all callers share it.
 */
#include "RichTextExtension.h"

#include "engine/core/Log.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/Utf8.h"
#include "engine/render/FontLibrary.h"

#include <algorithm>

std::string RichTextExtension::RemoveTags(const std::string& text) {
    return std::regex_replace(text, m_ritchTextTagRegex, "");
}

bool RichTextExtension::AddGlyphs(const Engine::UI::Text& label, const std::string& characters,
                                  std::string& missing) {
    Engine::Font& font = Engine::FontLibrary::Get(label.FontName());
    missing.clear();
    size_t index = 0;
    while (index < characters.size()) {
        const char32_t c = Engine::Utf8::Next(characters, index);
        // Line breaks and other control characters are never drawn.
        if (c < 0x20)
            continue;
        // A glyph that fails while the atlas still has room is not counted as missing, since
        // clearing the atlas would not make it available.
        if (font.AddGlyph(c) == nullptr && font.Atlas().IsFull())
            Engine::Utf8::Append(missing, c);
    }
    return missing.empty();
}

void RichTextExtension::SafeSetText(Engine::UI::Text* label, const std::string& text) {
    if (label == nullptr)
        return;
    if (std::find(m_textList.begin(), m_textList.end(), label) == m_textList.end())
        m_textList.emplace_back(label);
    std::string missing;
    if (AddGlyphs(*label, RemoveTags(text), missing)) {
        label->SetText(text);
        return;
    }
    Engine::FontLibrary::Get(label->FontName()).Atlas().Clear();
    // Set before ReapplyText, which reads each label's text back to learn which glyphs it needs.
    label->SetText(text);
    ReapplyText();
}

void RichTextExtension::ReapplyText() {
    // Walking backwards reaches the latest registration first, and erasing an entry does not shift
    // those still to be visited.
    for (size_t i = m_textList.size(); i-- > 0;) {
        Engine::UI::Text* label = m_textList[i].Get();
        if (label == nullptr) {
            m_textList.erase(m_textList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const std::string text = label->GetText();
        const std::string characters = RemoveTags(text);
        std::string missing;
        if (!AddGlyphs(*label, characters, missing))
            Engine::Log::Error("Add text in atlas failure. Text[{}] Missing[{}]", characters, missing);
        label->SetText(text);
    }
}
