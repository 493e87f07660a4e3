#include "TextExtension.h"

#include "engine/core/Log.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/Utf8.h"
#include "engine/render/FontLibrary.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::u32string_view LINE_BREAK = U"\n";
constexpr std::string_view ELLIPSIS = "...";
constexpr float FIT_TOLERANCE = 0.01f;

// The link markup as code points, in the order the openings are tried.
struct LinkPatterns {
    std::u32string starts[std::size(TextExtension::HYPER_LINK_STARTS)];
    std::u32string urlEnd = Engine::Utf8::Decode(TextExtension::HYPER_LINK_URL_END);
    std::u32string end = Engine::Utf8::Decode(TextExtension::HYPER_LINK_END);

    LinkPatterns() {
        for (size_t i = 0; i < std::size(starts); ++i)
            starts[i] = Engine::Utf8::Decode(TextExtension::HYPER_LINK_STARTS[i]);
    }
    static const LinkPatterns& Get() {
        static const LinkPatterns patterns;
        return patterns;
    }
};

bool IsClosing(const TextExtension::EvalationData& piece) {
    return piece.m_text == LinkPatterns::Get().end;
}

} // namespace

// Where the label's layout put the characters of a text: which ones are drawn (markup of other
// tags is not) and which ones begin a line.
struct TextExtension::Lines {
    std::vector<bool> visible;
    std::vector<bool> lineStart;
    std::vector<int> starts; // the first drawn character of each line, from the second line on

    Lines(Engine::Font& font, const std::u32string& text, const Engine::TextSettings& settings) {
        const std::string utf8 = Engine::Utf8::Encode(text);
        std::vector<int> indexOfByte(utf8.size() + 1, static_cast<int>(text.size()));
        for (size_t byte = 0, index = 0; byte < utf8.size(); ++index) {
            indexOfByte[byte] = static_cast<int>(index);
            Engine::Utf8::Next(utf8, byte);
        }
        Engine::TextLayout layout;
        layout.Build(font, utf8, settings);
        visible.assign(text.size(), false);
        lineStart.assign(text.size(), false);
        for (const Engine::LayoutGlyph& glyph : layout.Glyphs())
            visible[static_cast<size_t>(indexOfByte[static_cast<size_t>(glyph.byteOffset)])] = true;
        const auto& lines = layout.Lines();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].glyphCount == 0)
                continue;
            const Engine::LayoutGlyph& first = layout.Glyphs()[static_cast<size_t>(lines[i].firstGlyph)];
            int index = indexOfByte[static_cast<size_t>(first.byteOffset)];
            lineStart[static_cast<size_t>(index)] = true;
            if (i > 0)
                starts.push_back(index);
        }
    }

    // The drawn character before `index` in the same paragraph, or -1.
    int Previous(const std::u32string& text, int index) const {
        for (int k = index - 1; k >= 0; --k) {
            if (text[static_cast<size_t>(k)] == U'\n')
                return -1;
            if (visible[static_cast<size_t>(k)])
                return k;
        }
        return -1;
    }

    // The first index of the run of text[index] that ends at `index`.
    int RunStart(const std::u32string& text, int index) const {
        const char32_t c = text[static_cast<size_t>(index)];
        int start = index;
        for (int k = Previous(text, start); k >= 0 && text[static_cast<size_t>(k)] == c;
             k = Previous(text, k))
            start = k;
        return start;
    }
};

Engine::TextSettings TextExtension::SettingsOf(const Engine::UI::Text& label, Engine::Vector2& size) {
    size = Engine::Vector2(0.0f);
    if (const Engine::UI::RectTransform* rect = label.GetRectTransform()) {
        const Engine::Rect r = rect->GetRect();
        size = {r.width, r.height};
    } else {
        Engine::Log::Error("TextExtension: label '{}' has no rect transform; its text is laid out without a "
                           "width",
                           label.GetSceneObject() ? label.GetSceneObject()->Name() : std::string());
    }
    Engine::TextSettings settings;
    settings.size = label.FontSize();
    settings.wrapWidth = label.Wrap() ? std::max(size.x, 0.0f) : 0.0f;
    const float anchorX = Engine::UI::AnchorX(label.Alignment());
    settings.alignment = anchorX < 0.25f   ? Engine::TextAlignment::Left
                         : anchorX < 0.75f ? Engine::TextAlignment::Center
                                           : Engine::TextAlignment::Right;
    settings.lineSpacing = label.LineSpacing();
    settings.richText = label.RichText();
    return settings;
}

void TextExtension::SetTextWithEllipsis(Engine::UI::Text* label, const std::string& value) {
    if (label == nullptr)
        return;
    if (value.empty()) {
        label->SetText(value);
        return;
    }
    Engine::Vector2 size;
    const Engine::TextSettings settings = SettingsOf(*label, size);
    if (label->GetRectTransform() == nullptr) {
        label->SetText(value);
        return;
    }
    Engine::TextLayout layout;
    layout.Build(Engine::FontLibrary::Get(label->FontName()), value, settings);
    const auto& glyphs = layout.Glyphs();
    int visible = 0;
    for (const Engine::LayoutGlyph& glyph : glyphs) {
        const Engine::LayoutLine& line = layout.Lines()[static_cast<size_t>(glyph.line)];
        const bool fitsHeight = -line.baseline + line.descent <= size.y + FIT_TOLERANCE;
        const bool fitsWidth = glyph.origin.x + glyph.advance <= size.x + FIT_TOLERANCE;
        if (!fitsHeight || !fitsWidth)
            break;
        ++visible;
    }
    if (visible >= static_cast<int>(glyphs.size())) {
        label->SetText(value);
        return;
    }
    const int keep = visible - static_cast<int>(ELLIPSIS.size());
    if (keep < 0) {
        // Not even the ellipsis fits: as many of its dots as there is room for.
        label->SetText(std::string(ELLIPSIS.substr(0, static_cast<size_t>(visible))));
        return;
    }
    // Markup before the last kept character stays, so tags around the kept part still apply.
    const size_t cut = static_cast<size_t>(glyphs[static_cast<size_t>(keep)].byteOffset);
    label->SetText(value.substr(0, cut) + std::string(ELLIPSIS));
}

void TextExtension::Hyphenation(Engine::UI::Text* label, const std::string& text) {
    if (label == nullptr || text.empty())
        return;
    std::u32string work = Engine::Utf8::Decode(text);
    std::vector<EvalationData> pieces = TakeOutHyperLinks(work);
    label->SetText(Engine::Utf8::Encode(work));

    Engine::Vector2 size;
    const Engine::TextSettings settings = SettingsOf(*label, size);
    Engine::Font& font = Engine::FontLibrary::Get(label->FontName());
    // A break is never put before a character that already begins a line, and every break puts
    // the character after it at a line's start for good, so each character gets one break at most
    // and the loop ends. A run of line-head characters wider than a line therefore wraps where the
    // label wraps it: its permitted character starts a line followed by as much of the run as
    // fits, and the rest of the run begins the next line (and keeps its prohibited start).
    for (;;) {
        const Lines lines(font, work, settings);
        int breakAt = -1;
        for (int start : lines.starts) {
            breakAt = LineHeadBreak(work, lines, start);
            if (breakAt < 0)
                breakAt = SeparationBreak(work, lines, start);
            if (breakAt >= 0)
                break;
        }
        if (breakAt < 0)
            break;
        InsertBreak(work, breakAt, pieces);
        label->SetText(Engine::Utf8::Encode(work));
    }
    PutBackHyperLinks(work, pieces);
    label->SetText(Engine::Utf8::Encode(work));
}

int TextExtension::LineHeadBreak(const std::u32string& text, const Lines& lines, int start) {
    if (!IsLineHeadWarp(text[static_cast<size_t>(start)]))
        return -1;
    // The nearest permitted character before the line; the first character is never taken.
    int at = -1;
    for (int k = lines.Previous(text, start); k >= 1; k = lines.Previous(text, k))
        if (!IsLineHeadWarp(text[static_cast<size_t>(k)])) {
            at = k;
            break;
        }
    if (at < 1)
        return -1;
    if (IsSeparationWarp(text[static_cast<size_t>(at)])) {
        const int run = lines.RunStart(text, at);
        if (run >= 2)
            at = run;
    }
    return lines.lineStart[static_cast<size_t>(at)] ? -1 : at;
}

int TextExtension::SeparationBreak(const std::u32string& text, const Lines& lines, int start) {
    const char32_t c = text[static_cast<size_t>(start)];
    if (!IsSeparationWarp(c))
        return -1;
    const int previous = lines.Previous(text, start);
    if (previous < 0 || text[static_cast<size_t>(previous)] != c)
        return -1;
    const int run = lines.RunStart(text, start);
    if (run < 2 || lines.lineStart[static_cast<size_t>(run)])
        return -1;
    return run;
}

void TextExtension::InsertBreak(std::u32string& text, int index, std::vector<EvalationData>& pieces) {
    // Built anew: g++ 12 warns falsely about an insert into the middle of a string.
    const size_t at = static_cast<size_t>(index);
    text = text.substr(0, at) + std::u32string(LINE_BREAK) + text.substr(at);
    const int length = static_cast<int>(LINE_BREAK.size());
    // At the break itself a closing tag stays before it and an opening tag goes after it, so the
    // break ends up outside the link; once one piece there moves, the later ones follow in order.
    bool moving = false;
    for (EvalationData& piece : pieces) {
        if (piece.m_startIdx > index) {
            piece.m_startIdx += length;
        } else if (piece.m_startIdx == index) {
            moving = moving || !IsClosing(piece);
            if (moving)
                piece.m_startIdx += length;
        }
    }
}

std::vector<TextExtension::EvalationData> TextExtension::TakeOutHyperLinks(std::u32string& text) {
    const LinkPatterns& patterns = LinkPatterns::Get();
    // owner[i]: which taken-out tag character i of the original text belongs to, -1 for none.
    std::vector<int> owner(text.size(), -1);
    int tags = 0;
    for (;;) {
        std::u32string current;
        std::vector<size_t> original;
        for (size_t i = 0; i < text.size(); ++i)
            if (owner[i] < 0) {
                current.push_back(text[i]);
                original.push_back(i);
            }
        size_t open = std::u32string::npos;
        for (const std::u32string& start : patterns.starts)
            if ((open = current.find(start)) != std::u32string::npos)
                break;
        if (open == std::u32string::npos)
            break;
        const size_t url = current.find(patterns.urlEnd, open);
        const size_t close = url == std::u32string::npos ? url : current.find(patterns.end, url);
        if (close == std::u32string::npos)
            break;
        const auto take = [&](size_t from, size_t count) {
            for (size_t i = from; i < from + count; ++i)
                owner[original[i]] = tags;
            ++tags;
        };
        take(close, patterns.end.size());
        take(open, url + patterns.urlEnd.size() - open);
    }

    // One piece per stretch of one tag's characters, in text order, placed by how many kept
    // characters stand before it.
    std::vector<EvalationData> pieces;
    std::u32string kept;
    int lastOwner = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (owner[i] < 0) {
            kept.push_back(text[i]);
            lastOwner = -1;
            continue;
        }
        if (owner[i] != lastOwner) {
            EvalationData piece;
            piece.m_startIdx = static_cast<int>(kept.size());
            pieces.push_back(piece);
            lastOwner = owner[i];
        }
        pieces.back().m_text.push_back(text[i]);
    }
    text = std::move(kept);
    return pieces;
}

void TextExtension::PutBackHyperLinks(std::u32string& text, std::vector<EvalationData>& pieces) {
    while (!pieces.empty()) {
        const EvalationData& piece = pieces.back();
        const size_t at = std::min(static_cast<size_t>(std::max(piece.m_startIdx, 0)), text.size());
        text.insert(at, piece.m_text);
        pieces.pop_back();
    }
}
