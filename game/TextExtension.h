#pragma once
// Text on interface labels: an ellipsis for text that does not fit, and line breaking by the
// Japanese rules on top of the label's own wrapping (a line never starts with a closing bracket,
// small kana, a full stop and the like, and a run of dashes or leaders stays in one line).
#include "engine/gfx/TextLayout.h"
#include "engine/ui/Text.h"

#include <string>
#include <string_view>
#include <vector>

class TextExtension {
public:
    // Characters that must not begin a line. ㇷ゚ is written as ㇷ and the combining semi-voiced
    // mark U+309A, so the mark is one of the characters.
    static constexpr std::u32string_view LINE_HEAD_WARPS =
        U",)]｝、〕〉》」』】〙〗〟’”｠ゝゞーァィゥェォッャュョヮヵヶぁぃぅぇぉっゃゅょゎゕゖ"
        U"ㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹ\u31F7\u309Aㇺㇻㇼㇽㇾㇿ々〻‐゠–〜～?!‼⁇⁈⁉？！・:;/。.";
    // Characters whose runs must not be split across lines.
    static constexpr std::u32string_view SEPARATION_WARPS = U"—…‥〳〴〵";
    // Openings of a link tag, tried in this order: with a no-break space, then with a blank.
    static constexpr std::string_view HYPER_LINK_STARTS[] = {"<a\u00A0href=\"", "<a href=\""};
    static constexpr std::string_view HYPER_LINK_URL_END = "\">";
    static constexpr std::string_view HYPER_LINK_END = "</a>";

    // One piece of link markup taken out of a text while it is laid out: where it goes back (in
    // characters of the text without the markup) and the piece itself.
    struct EvalationData {
        int m_startIdx = 0;
        std::u32string m_text;
    };

    // Sets the text, cut to its first visible characters less three and "..." when the label's
    // rectangle cannot show all of it. An empty text is set as it is.
    static void SetTextWithEllipsis(Engine::UI::Text* label, const std::string& value);
    // Sets the text with line breaks inserted where the label's wrapping would start a line with
    // a character of LINE_HEAD_WARPS or inside a run of SEPARATION_WARPS. Link markup (<a href="..">
    // and </a>) takes no room while the lines are found and goes back around the same characters,
    // with the breaks outside it. An empty text changes nothing.
    static void Hyphenation(Engine::UI::Text* label, const std::string& text);

    static bool IsLineHeadWarp(char32_t c) { return LINE_HEAD_WARPS.find(c) != std::u32string_view::npos; }
    static bool IsSeparationWarp(char32_t c) { return SEPARATION_WARPS.find(c) != std::u32string_view::npos; }

private:
    struct Lines;

    // The label's text settings at its rectangle's width (0 when it does not wrap or has no
    // rectangle); `size` gets the rectangle's size (0 by 0 without one).
    static Engine::TextSettings SettingsOf(const Engine::UI::Text& label, Engine::Vector2& size);
    // Takes every complete link's markup out of `text`; the pieces come back in text order.
    static std::vector<EvalationData> TakeOutHyperLinks(std::u32string& text);
    static void PutBackHyperLinks(std::u32string& text, std::vector<EvalationData>& pieces);
    // Inserts a line break before `index` and moves the pieces behind it on.
    static void InsertBreak(std::u32string& text, int index, std::vector<EvalationData>& pieces);
    static int LineHeadBreak(const std::u32string& text, const Lines& lines, int start);
    static int SeparationBreak(const std::u32string& text, const Lines& lines, int start);
};
