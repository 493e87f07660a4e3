/*
 * Turns a string with inline tags into placed glyphs, lines, sprite squares and link rectangles.
 * Build runs the stages in a fixed order: Tokenize flattens text and tags into m_Items, each item
 * carrying the size, colour and link in force where it stands; BreakLines chooses the line ends
 * and has EmitLine turn each range of items into a LayoutLine with its glyphs; PlaceLinks reads
 * the finished glyphs. Each stage relies on members filled by the one before, and EmitLine also
 * reads the size stack that Tokenize leaves behind. Alignment comes at the end of BreakLines,
 * since it may need the widest line.
 */
#include "engine/gfx/TextLayout.h"

#include "engine/gfx/Font.h"
#include "engine/gfx/NameHash.h"
#include "engine/gfx/Utf8.h"

#include <algorithm>
#include <charconv>

namespace Engine {

namespace {

constexpr size_t NONE = static_cast<size_t>(-1);

// The no-break space U+00A0 is not in this list, so it gives no chance to break and still counts
// towards a line's width at the end.
bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Scripts written without spaces, where a line may break between any two characters.
bool IsWideScript(char32_t c) {
    // The first range also contains the ideographic space 0x3000, which is why AddItem tests
    // IsSpace as well.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || c == LayoutGlyph::SPRITE || c >= 0x20000;
}

// Closing marks, small kana and the like never begin a line; opening brackets never end one.
bool NeverStartsLine(char32_t c) {
    static constexpr std::u32string_view marks =
        U")]}!,.:;?%"
        U"、。，．・：；？！ー）」』】〕〉》ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ々〜…‥゛゜";
    return marks.find(c) != std::u32string_view::npos;
}

// AddItem consults both mark lists only for breaks beside wide scripts; a break after a space
// ignores them.
bool NeverEndsLine(char32_t c) {
    static constexpr std::u32string_view marks = U"([{（「『【〔〈《";
    return marks.find(c) != std::u32string_view::npos;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    // The size test keeps a lone quote from serving as both its own opening and closing mark.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return s;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The colour names the text helpers write, with the colours they stand for.
bool NamedColor(std::string_view name, Color& out) {
    struct Named {
        std::string_view name;
        Color color;
    };
    static const Named NAMES[] = {
        {"red", {1.0f, 0.0f, 0.0f, 1.0f}},
        {"green", {0.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
        {"blue", {0.0f, 0.0f, 1.0f, 1.0f}},
        {"yellow", {1.0f, 1.0f, 0.0f, 1.0f}},
        {"orange", {1.0f, 165.0f / 255.0f, 0.0f, 1.0f}},
        {"magenta", {1.0f, 0.0f, 1.0f, 1.0f}},
        {"cyan", {0.0f, 1.0f, 1.0f, 1.0f}},
        {"lime", {0.0f, 1.0f, 0.0f, 1.0f}},
    };
    // The match is exact and case-sensitive, and out stays untouched when no name fits.
    for (const Named& named : NAMES)
        if (named.name == name) {
            out = named.color;
            return true;
        }
    return false;
}

// "a href=..." with a blank or a no-break space between; gives what follows "href".
bool LinkOpening(std::string_view tag, std::string_view& rest) {
    static constexpr std::string_view SEPARATORS[] = {" ", "\u00A0"};
    if (!StartsWith(tag, "a"))
        return false;
    // A separator is required, so "ahref=x" is no link. The no-break space takes more than one
    // byte in UTF-8, hence separator.size() below.
    for (std::string_view separator : SEPARATORS)
        if (StartsWith(tag.substr(1), separator)) {
            rest = Trim(tag.substr(1 + separator.size()));
            if (!StartsWith(rest, "href"))
                return false;
            rest = Trim(rest.substr(4));
            return true;
        }
    return false;
}

} // namespace

void TextLayout::Clear() {
    m_Items.clear();
    m_Glyphs.clear();
    m_Sprites.clear();
    m_Lines.clear();
    m_LinkCount = 0;
    m_LinkRects.clear();
    m_OpenLink = -1;
    m_Size = {0.0f, 0.0f};
    m_ContentWidth = 0.0f;
    // Build goes through Clear, so this one increment covers both.
    ++m_Version;
}

void TextLayout::Build(Font& font, std::string_view text, const TextSettings& settings) {
    Clear();
    m_Settings = settings;
    m_Settings.size = std::max(settings.size, 1.0f);
    Tokenize(font, text);
    BreakLines(font);
    PlaceLinks();
}

int TextLayout::LinkAt(Vector2 point) const {
    for (const LayoutLinkRect& span : m_LinkRects)
        if (span.rect.Contains(point))
            return span.link;
    return -1;
}

// Reads glyph origins, so it must run after BreakLines has shifted them for alignment.
void TextLayout::PlaceLinks() {
    if (m_LinkCount == 0)
        return;
    for (const LayoutLine& line : m_Lines) {
        const int lineIndex = static_cast<int>(&line - m_Lines.data());
        // Rectangles from this index on belong to the current line, so a link that wraps gets a
        // new one per line instead of stretching the earlier one.
        const size_t firstRect = m_LinkRects.size();
        for (int g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
            const LayoutGlyph& glyph = m_Glyphs[static_cast<size_t>(g)];
            // A space never starts or widens a rectangle, yet one between two words is covered,
            // because the next drawn glyph stretches the span across it.
            if (glyph.link < 0 || IsSpace(glyph.codePoint))
                continue;
            const float left = glyph.origin.x, right = glyph.origin.x + glyph.advance;
            LayoutLinkRect* span = nullptr;
            for (size_t r = firstRect; r < m_LinkRects.size(); ++r)
                if (m_LinkRects[r].link == glyph.link)
                    span = &m_LinkRects[r];
            if (span == nullptr) {
                m_LinkRects.push_back(
                    {glyph.link,
                     lineIndex,
                     {left, line.baseline - line.descent, 0.0f, line.ascent + line.descent}});
                span = &m_LinkRects.back();
            }
            // The right edge is taken before x moves, or the width would be measured from the
            // wrong side. Glyphs covering 10..18 and 18..25 give x 10 with width 8, then width 15.
            const float end = std::max(span->rect.x + span->rect.width, right);
            span->rect.x = std::min(span->rect.x, left);
            span->rect.width = end - span->rect.x;
        }
    }
}

void TextLayout::Tokenize(Font& font, std::string_view text) {
    // The bottom entry of each stack is the setting itself; closing tags never pop it, so back()
    // is valid throughout the layout.
    m_SizeStack.assign(1, m_Settings.size);
    m_ColorStack.assign(1, m_Settings.color);
    size_t index = 0;
    while (index < text.size()) {
        size_t start = index;
        if (m_Settings.richText && text[index] == '<') {
            // Stopping at another '<' or a line end keeps a stray '<' from swallowing a later tag:
            // in "a < b <size=20>" the first one is plain text. When no tag is recognised, only
            // the '<' is consumed as a character and scanning goes on right behind it.
            size_t close = text.find_first_of("<>\n", index + 1);
            if (close != std::string_view::npos && text[close] == '>' &&
                ParseTag(text.substr(index + 1, close - index - 1), static_cast<int>(start), font)) {
                index = close + 1;
                continue;
            }
        }
        char32_t codePoint = Utf8::Next(text, index);
        AddItem(font, codePoint, -1, static_cast<int>(start));
    }
}

// Unknown or malformed tags are not tags: the caller shows them as typed.
bool TextLayout::ParseTag(std::string_view tag, int byteOffset, Font& font) {
    tag = Trim(tag);
    if (StartsWith(tag, "color=")) {
        std::string value(Unquote(tag.substr(6)));
        Color color;
        if (!Color::FromHex(value.c_str(), color) && !NamedColor(value, color))
            return false;
        m_ColorStack.push_back(color);
        return true;
    }
    if (tag == "/color") {
        // A closing tag without an opening one is still swallowed, but changes nothing.
        if (m_ColorStack.size() > 1)
            m_ColorStack.pop_back();
        return true;
    }
    if (StartsWith(tag, "size=")) {
        std::string_view value = Unquote(tag.substr(5));
        bool percent = !value.empty() && value.back() == '%';
        if (percent)
            value.remove_suffix(1);
        else if (value.size() > 2 && value.substr(value.size() - 2) == "px")
            value.remove_suffix(2);
        float number = 0.0f;
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        // The number must use up the whole value, so "12abc" is refused; the negated comparison
        // also refuses NaN.
        if (error != std::errc() || end != value.data() + value.size() || !(number > 0.0f))
            return false;
        // A percentage refers to the base size, not to the enclosing tag: with a base of 32, 150%
        // gives 48 even inside another size tag.
        m_SizeStack.push_back(percent ? m_Settings.size * number / 100.0f : number);
        return true;
    }
    if (tag == "/size") {
        if (m_SizeStack.size() > 1)
            m_SizeStack.pop_back();
        return true;
    }
    if (std::string_view rest; LinkOpening(tag, rest)) {
        if (rest.empty() || rest.front() != '=')
            return false;
        // Slots left from an earlier layout are reused first, and the vector grows only when they
        // run out.
        if (m_LinkCount == m_Links.size())
            m_Links.emplace_back();
        m_Links[m_LinkCount].href.assign(Unquote(rest.substr(1)));
        m_OpenLink = static_cast<int>(m_LinkCount++);
        return true;
    }
    if (tag == "/a") {
        m_OpenLink = -1;
        return true;
    }
    if (StartsWith(tag, "sprite")) {
        std::string_view rest = Trim(tag.substr(6));
        // Accepts both "sprite name=X" and "sprite=X".
        if (StartsWith(rest, "name"))
            rest = Trim(rest.substr(4));
        if (rest.empty() || rest.front() != '=')
            return false;
        std::string_view name = Unquote(rest.substr(1));
        if (name.empty())
            return false;
        // The sprite is stored before its item is added, because the item refers to it by index.
        m_Sprites.push_back({std::string(name), HashName(name), {}});
        AddItem(font, LayoutGlyph::SPRITE, static_cast<int>(m_Sprites.size()) - 1, byteOffset);
        return true;
    }
    return false;
}

void TextLayout::AddItem(Font& font, char32_t codePoint, int sprite, int byteOffset) {
    // Dropping '\r' makes a "\r\n" pair count as one line break.
    if (codePoint == '\r' || (codePoint < 0x20 && codePoint != '\n' && codePoint != '\t'))
        return;
    Item item;
    item.codePoint = codePoint;
    item.sprite = sprite;
    item.byteOffset = byteOffset;
    item.size = m_SizeStack.back();
    item.color = m_ColorStack.back();
    item.link = m_OpenLink;
    // A sprite is as wide as the line height at its size, a tab is four spaces wide, and '\n'
    // keeps an advance of 0.
    if (sprite >= 0)
        item.advance = font.LineHeight(item.size);
    else if (codePoint == '\t')
        item.advance = font.Advance(' ', item.size) * 4.0f;
    else if (codePoint != '\n')
        item.advance = font.Advance(codePoint, item.size);
    if (!m_Items.empty()) {
        const Item& previous = m_Items.back();
        // The break falls after the last space of a run, so the spaces stay at the end of the
        // upper line.
        bool spaceBefore = IsSpace(previous.codePoint) && !IsSpace(codePoint);
        bool wide = (IsWideScript(previous.codePoint) || IsWideScript(codePoint)) && !IsSpace(codePoint) &&
                    !NeverStartsLine(codePoint) && !NeverEndsLine(previous.codePoint);
        item.breakBefore = spaceBefore || wide;
    }
    m_Items.push_back(item);
}

// Greedy wrapping in one pass. The pen runs on through a whole paragraph and returns to 0 only at
// '\n'; a line's own width is found by subtracting the x of its first item.
void TextLayout::BreakLines(Font& font) {
    const float wrap = m_Settings.wrapWidth;
    size_t lineStart = 0;
    size_t lastBreak = NONE;
    int lineByte = 0;
    float pen = 0.0f;
    const auto contentEnd = [&](size_t first, size_t end) {
        while (end > first && IsSpace(m_Items[end - 1].codePoint))
            --end;
        return end;
    };
    for (size_t i = 0; i < m_Items.size(); ++i) {
        Item& item = m_Items[i];
        if (item.codePoint == '\n') {
            EmitLine(font, lineStart, i, contentEnd(lineStart, i), lineByte);
            lineStart = i + 1;
            // The newline is one byte and belongs to no line, so the next line starts just behind
            // it.
            lineByte = item.byteOffset + 1;
            lastBreak = NONE;
            pen = 0.0f;
            continue;
        }
        if (i > lineStart) {
            const Item& previous = m_Items[i - 1];
            // Kerning applies only between two characters of the same size, never next to a
            // sprite.
            if (previous.size == item.size && previous.sprite < 0 && item.sprite < 0)
                pen += font.Kerning(previous.codePoint, item.codePoint, item.size);
        }
        item.x = pen;
        pen += item.advance;
        if (item.breakBefore && i > lineStart)
            lastBreak = i;
        // Spaces never trigger a wrap; they may hang past the edge. With advances of 10, no
        // kerning and a wrap of 55, "abc defg" overflows at 'e' (60), so the line ends before 'd'
        // with width 30, and 'e' then ends at 20. The loop repeats in case the remainder is still
        // too wide, and i > lineStart ends it, so an item wider than the wrap gets its place
        // alone. The small tolerance absorbs rounding.
        while (wrap > 0.0f && !IsSpace(item.codePoint) && i > lineStart &&
               item.x + item.advance - m_Items[lineStart].x > wrap + 0.01f) {
            // Without a break opportunity on this line, the word is split right before the item
            // that overflows.
            size_t breakAt = lastBreak != NONE && lastBreak > lineStart ? lastBreak : i;
            EmitLine(font, lineStart, breakAt, contentEnd(lineStart, breakAt), lineByte);
            lineStart = breakAt;
            lineByte = m_Items[breakAt].byteOffset;
            lastBreak = NONE;
            for (size_t k = i; k > lineStart; --k) {
                if (m_Items[k].breakBefore) {
                    lastBreak = k;
                    break;
                }
            }
        }
    }
    // Runs even for empty text or after a final '\n', so m_Lines has at least one entry and back()
    // below is valid.
    EmitLine(font, lineStart, m_Items.size(), contentEnd(lineStart, m_Items.size()), lineByte);

    float widest = 0.0f;
    for (const LayoutLine& line : m_Lines)
        widest = std::max(widest, line.width);
    m_ContentWidth = widest;
    float box = wrap > 0.0f ? wrap : widest;
    for (LayoutLine& line : m_Lines) {
        if (m_Settings.alignment == TextAlignment::Center)
            line.x = (box - line.width) * 0.5f;
        else if (m_Settings.alignment == TextAlignment::Right)
            line.x = box - line.width;
        if (line.x == 0.0f)
            continue;
        for (int g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
            LayoutGlyph& glyph = m_Glyphs[static_cast<size_t>(g)];
            glyph.origin.x += line.x;
            // The sprite's rectangle is a separate copy of the position and has to move along with
            // its glyph.
            if (glyph.sprite >= 0)
                m_Sprites[static_cast<size_t>(glyph.sprite)].rect.x += line.x;
        }
    }
    const LayoutLine& last = m_Lines.back();
    // Baselines are negative, so a last baseline of -70 with descent 10 makes the block 80 high.
    m_Size = {box, -last.baseline + last.descent};
}

// Emits items [first, end) as one line. Trailing spaces get glyphs too, while contentEnd, which
// excludes them, sets only the width.
void TextLayout::EmitLine(Font& font, size_t first, size_t end, size_t contentEnd, int byteOffset) {
    // An empty line takes the size in force where it stands.
    float emptySize = end < m_Items.size() ? m_Items[end].size : m_SizeStack.back();
    float ascent = 0.0f, descent = 0.0f, height = 0.0f;
    if (first == end) {
        ascent = font.Ascent(emptySize);
        descent = font.Descent(emptySize);
        height = font.LineHeight(emptySize);
    }
    for (size_t i = first; i < end; ++i) {
        ascent = std::max(ascent, font.Ascent(m_Items[i].size));
        descent = std::max(descent, font.Descent(m_Items[i].size));
        height = std::max(height, font.LineHeight(m_Items[i].size));
    }
    LayoutLine line;
    line.firstGlyph = static_cast<int>(m_Glyphs.size());
    line.glyphCount = static_cast<int>(end - first);
    line.byteOffset = byteOffset;
    line.ascent = ascent;
    line.descent = descent;
    line.height = height * m_Settings.lineSpacing;
    if (m_Lines.empty()) {
        line.baseline = -ascent;
    } else {
        const LayoutLine& previous = m_Lines.back();
        // Extra spacing goes above the line, and the first line gets none. With ascent 24, descent
        // 8 and height 40 the gap is 8, so baselines fall at -24 and -64, exactly 40 apart.
        float gap = line.height - (ascent + descent);
        line.baseline = previous.baseline - previous.descent - gap - ascent;
    }
    float startX = first < end ? m_Items[first].x : 0.0f;
    // A line that is empty or holds only spaces keeps width 0.
    if (contentEnd > first)
        line.width = m_Items[contentEnd - 1].x + m_Items[contentEnd - 1].advance - startX;
    int lineIndex = static_cast<int>(m_Lines.size());
    for (size_t i = first; i < end; ++i) {
        const Item& item = m_Items[i];
        LayoutGlyph glyph;
        glyph.codePoint = item.codePoint;
        glyph.sprite = item.sprite;
        glyph.line = lineIndex;
        glyph.byteOffset = item.byteOffset;
        glyph.origin = {item.x - startX, line.baseline};
        glyph.advance = item.advance;
        glyph.size = item.size;
        glyph.color = item.color;
        glyph.link = item.link;
        if (item.sprite >= 0) {
            // The square's lower edge sits at the descent, and +Y is up, so it reaches one line
            // height above that.
            float side = item.advance;
            m_Sprites[static_cast<size_t>(item.sprite)].rect = {
                glyph.origin.x, line.baseline - font.Descent(item.size), side, side};
        }
        m_Glyphs.push_back(glyph);
    }
    m_Lines.push_back(line);
}

} // namespace Engine
