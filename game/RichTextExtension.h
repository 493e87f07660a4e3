#pragma once
// Setting rich text on labels whose font draws its glyphs into an atlas at run time. When the
// atlas is full, it is cleared and every label set through here gets its glyphs added again, the
// new one first, so the texts on screen keep their glyphs.
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

#include <regex>
#include <string>
#include <vector>

class RichTextExtension {
public:
    // Registers the label (once), makes sure its font holds the glyphs of the text without its
    // tags, and sets the text.
    static void SafeSetText(Engine::UI::Text* label, const std::string& text);

    // The labels set through SafeSetText, in the order of their first use; destroyed ones are
    // dropped when the glyphs are next added again.
    static const std::vector<Engine::Ref<Engine::UI::Text>>& TextList() { return m_textList; }

    // The characters of a rich text without its tags (every match of "<(.+?)>" removed).
    static std::string RemoveTags(const std::string& text);

private:
    // Adds the glyphs of the text's characters to the font of the label; false when the atlas had
    // no room for some of them, which `missing` then holds.
    static bool AddGlyphs(const Engine::UI::Text& label, const std::string& characters, std::string& missing);
    static void ReapplyText();

    static inline const std::regex m_ritchTextTagRegex{"<(.+?)>"};
    static inline std::vector<Engine::Ref<Engine::UI::Text>> m_textList;
};
