/*
 * Changes case, splits, joins, measures and pads UTF-8 text. Most methods walk the text with Next,
 * which decodes one code point and moves the index past it, and rebuild the result with
 * Utf8::Append. The case conversions all rest on ToUpper and ToLower, which map one code point by
 * ranges, and the padding methods rest on ByteWidth. Input is taken as a view and results are new
 * strings, so the caller's text is not changed.
 */
#include "StringExtension.h"

#include "engine/core/Log.h"
#include "engine/gfx/Utf8.h"

#include <algorithm>
#include <regex>

namespace {

using Engine::Utf8::Next;

// Windows-1252 puts these in its bytes 0x80 to 0x9F.
constexpr std::u32string_view WINDOWS_1252_EXTRA = U"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ";

// ByteWidth checks this first, so a page listed here without its own case in IsSingleByte counts
// ASCII as one and everything else as two.
bool IsKnownCodePage(int codePage) {
    switch (codePage) {
    case 932:
    case 51932:
    case 20932:
    case 936:
    case 949:
    case 950:
    case 1252:
    case 28591:
    case 20127:
    case 65001:
    case 1200:
    case 1201:
        return true;
    default:
        return false;
    }
}

// A character that fails this test counts as two, never more: "あ" is 2 under 932 and also under
// 65001. Pages 1200 and 1201 have no single-byte characters, so even "a" is 2 there.
bool IsSingleByte(char32_t c, int codePage) {
    switch (codePage) {
    case 1200:
    case 1201:
        return false;
    case 28591:
        return c < 0x100;
    case 1252:
        return c < 0x80 || (c >= 0xA0 && c <= 0xFF) ||
               WINDOWS_1252_EXTRA.find(c) != std::u32string_view::npos;
    case 932:
        return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F); // ASCII and half-width katakana
    default:
        return c < 0x80;
    }
}

// The range ends at 0x200A, so a zero-width space (0x200B) counts as visible text.
bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string MapCase(std::string_view text, char32_t (*map)(char32_t)) {
    std::string out;
    out.reserve(text.size());
    // No increment in the loop header, because Next advances i. The result may differ in byte
    // length from the input: "ı" takes two bytes and its capital "I" one.
    for (size_t i = 0; i < text.size();)
        Engine::Utf8::Append(out, map(Next(text, i)));
    return out;
}

} // namespace

char32_t StringExtension::ToUpper(char32_t c) {
    // In these blocks the small letter lies 0x20 above its capital, as with 0xE9 to 0xC9. The
    // division sign 0xF7 is no letter, and the final sigma 0x3C2 is handled below, since 0x20 less
    // would not be a capital.
    if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ||
        (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) || (c >= 0x430 && c <= 0x44F) ||
        (c >= 0xFF41 && c <= 0xFF5A))
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    if (c == 0xFF)
        return 0x178;
    if (c == 0x3C2)
        return 0x3A3;
    // Latin Extended-A: pairs with the capital first, except in the two stretches with it second.
    const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // Where capitals are even, 0x101 is odd and goes down to 0x100, while 0x100 stays. In the odd
    // stretches 0x13A goes down to 0x139. The excluded code points have no partner next to them.
    if (c >= 0x100 && c <= 0x17E && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149)
        return (c % 2 == 0) == oddCapitals ? c - 1 : c;
    // One-way: ToLower turns "I" into "i", not back into the dotless letter.
    if (c == 0x131)
        return U'I';
    return c;
}

char32_t StringExtension::ToLower(char32_t c) {
    // Mirror of the ranges in ToUpper, leaving out the multiplication sign 0xD7 and the unassigned
    // 0x3A2.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F) ||
        (c >= 0xFF21 && c <= 0xFF3A))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    // Must come before the pair rule below, which would take 0x178 for an even capital and return
    // 0x179.
    if (c == 0x178)
        return 0xFF;
    const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // The parity test is reversed from ToUpper: 0x100 goes up to 0x101 and 0x139 to 0x13A, while
    // small letters stay.
    if (c >= 0x100 && c <= 0x17E && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149)
        return (c % 2 == 1) == oddCapitals ? c + 1 : c;
    if (c == 0x130)
        return U'i';
    return c;
}

std::string StringExtension::Coloring(std::string_view self, std::string_view color) {
    return fmt::format("<color={0}>{1}</color>", color, self);
}

std::string StringExtension::ToTitleCase(std::string_view self) {
    if (self.empty())
        return {};
    size_t index = 0;
    std::string out;
    Engine::Utf8::Append(out, ToUpper(Next(self, index)));
    // The rest is copied untouched, so "hELLO" becomes "HELLO".
    out.append(self.substr(index));
    return out;
}

std::string StringExtension::SnakeToPascalCase(std::string_view self) {
    std::string out;
    size_t start = 0;
    // Empty pieces add nothing: "_foo__BAR" gives "FooBar". After the last piece end is the text's
    // size, so start moves one past it and the loop ends.
    while (start <= self.size()) {
        size_t end = std::min(self.find('_', start), self.size());
        std::string_view piece = self.substr(start, end - start);
        if (!piece.empty()) {
            size_t index = 0;
            Engine::Utf8::Append(out, ToUpper(Next(piece, index)));
            out += MapCase(piece.substr(index), &StringExtension::ToLower);
        }
        start = end + 1;
    }
    return out;
}

std::string StringExtension::PascalToSnakeCase(std::string_view self) {
    // The second pass splits neighbouring capitals that the first one left joined ("ABC").
    static const std::regex boundary("([^_])([A-Z])");
    std::string text(self);
    // A match uses up both its characters, so "ABC" becomes "A_BC" in the first pass and "A_B_C"
    // in the second. A capital after an underscore does not match, so "Foo_Bar" gets no second
    // one.
    for (int pass = 0; pass < 2; ++pass)
        text = std::regex_replace(text, boundary, "$1_$2");
    return MapCase(text, &StringExtension::ToLower);
}

std::vector<std::string> StringExtension::SubstringAtCount(std::string_view self, int charCount) {
    std::vector<std::string> pieces;
    if (self.empty())
        return pieces;
    // A count below one would never move the index in the loop below, so the whole text is
    // returned as one piece.
    if (charCount < 1) {
        pieces.emplace_back(self);
        return pieces;
    }
    size_t index = 0;
    while (index < self.size()) {
        const size_t start = index;
        // Counts code points, not bytes, so no character is cut in two. "abcde" by 2 gives "ab",
        // "cd" and a shorter last piece "e".
        for (int n = 0; n < charCount && index < self.size(); ++n)
            Next(self, index);
        pieces.emplace_back(self.substr(start, index - start));
    }
    return pieces;
}

// Empty text never enters the loop and counts as blank.
bool StringExtension::IsNullOrWhiteSpace(std::string_view self) {
    for (size_t i = 0; i < self.size();)
        if (!IsWhiteSpace(Next(self, i)))
            return false;
    return true;
}

std::string StringExtension::Append(std::string_view self, std::string_view str) {
    std::string out(self);
    out.append(str);
    return out;
}

std::string StringExtension::Append(std::string_view self, int integer) {
    return fmt::format("{}{}", self, integer);
}

std::string StringExtension::Concat(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts)
        out += text;
    return out;
}

std::string StringExtension::Combine(std::string_view separator, const std::vector<std::string>& texts) {
    return fmt::format("{}", fmt::join(texts, separator));
}

std::string StringExtension::ToUpperNum(std::string_view self) {
    std::string out;
    for (size_t i = 0; i < self.size();) {
        const char32_t c = Next(self, i);
        // Only ASCII digits change, each to the full-width digit at the same distance from zero:
        // "Lv10" becomes "Lv１０".
        Engine::Utf8::Append(out, c >= U'0' && c <= U'9' ? U'０' + (c - U'0') : c);
    }
    return out;
}

int StringExtension::ByteWidth(std::string_view self, int encodingCodePage) {
    if (!IsKnownCodePage(encodingCodePage)) {
        Engine::Log::Error("StringExtension: unknown code page {}; characters are counted as in UTF-8",
                           encodingCodePage);
        encodingCodePage = 65001;
    }
    int width = 0;
    for (size_t i = 0; i < self.size();)
        width += IsSingleByte(Next(self, i), encodingCodePage) ? 1 : 2;
    return width;
}

std::string StringExtension::PadInBytes(std::string_view self, int byteCount, int encodingCodePage,
                                        bool left) {
    // Empty text stays empty, whatever width is asked for.
    if (self.empty())
        return {};
    const int missing = byteCount - ByteWidth(self, encodingCodePage);
    // Text already wide enough is returned whole, never shortened. For "あb" under 932 the width is
    // 3, so a byteCount of 5 adds two spaces.
    if (missing <= 0)
        return std::string(self);
    const std::string spaces(static_cast<size_t>(missing), ' ');
    return left ? spaces + std::string(self) : std::string(self) + spaces;
}

std::string StringExtension::PadLeftInBytes(std::string_view self, int byteCount, int encodingCodePage) {
    return PadInBytes(self, byteCount, encodingCodePage, true);
}

std::string StringExtension::PadRightInBytes(std::string_view self, int byteCount, int encodingCodePage) {
    return PadInBytes(self, byteCount, encodingCodePage, false);
}

std::string StringExtension::SplitFirst(std::string_view self, char32_t separator) {
    std::string mark;
    // The separator is encoded first, so one outside ASCII can be found as a byte sequence. In
    // valid UTF-8 such a match cannot begin inside another character.
    Engine::Utf8::Append(mark, separator);
    const size_t at = self.find(mark);
    return std::string(at == std::string_view::npos ? self : self.substr(0, at));
}

std::string StringExtension::SplitLast(std::string_view self, char32_t separator) {
    std::string mark;
    Engine::Utf8::Append(mark, separator);
    const size_t at = self.rfind(mark);
    // Skips the separator's full encoded length, which may be several bytes. "a/b/c" gives "c"
    // here and "a" in SplitFirst; without a separator both return the whole text.
    return std::string(at == std::string_view::npos ? self : self.substr(at + mark.size()));
}
