#pragma once
// Small operations on UTF-8 strings: colour tags, case conversions, splitting, full-width digits
// and filling to a display width counted in bytes of a code page. Characters are code points.
// Where an operation accepts an absent string it takes a pointer (nullptr is absent).
#include <fmt/format.h>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class StringExtension {
public:
    // "<color={color}>{self}</color>".
    static std::string Coloring(std::string_view self, std::string_view color);
    static std::string Red(std::string_view self) { return Coloring(self, "red"); }
    static std::string Green(std::string_view self) { return Coloring(self, "green"); }
    static std::string Blue(std::string_view self) { return Coloring(self, "blue"); }
    static std::string Yellow(std::string_view self) { return Coloring(self, "yellow"); }
    static std::string Orange(std::string_view self) { return Coloring(self, "orange"); }
    static std::string Magenta(std::string_view self) { return Coloring(self, "magenta"); }
    static std::string Cyan(std::string_view self) { return Coloring(self, "cyan"); }
    static std::string Lime(std::string_view self) { return Coloring(self, "lime"); }

    // The first character in upper case, the rest unchanged; empty for an absent string.
    static std::string ToTitleCase(std::string_view self);
    static std::string ToTitleCase(const std::string* self) {
        return self ? ToTitleCase(*self) : std::string();
    }
    // "block_create_field" -> "BlockCreateField". Empty pieces (doubled, leading or trailing
    // underscores) add nothing.
    static std::string SnakeToPascalCase(std::string_view self);
    // "BlockCreateField" -> "block_create_field", "ABC" -> "a_b_c".
    static std::string PascalToSnakeCase(std::string_view self);
    // Consecutive pieces of charCount characters, the last one shorter. A count below 1 cuts
    // nothing: the whole string is the one piece (none for an empty string).
    static std::vector<std::string> SubstringAtCount(std::string_view self, int charCount);

    static bool IsNullOrEmpty(std::string_view self) { return self.empty(); }
    static bool IsNullOrEmpty(const std::string* self) { return self == nullptr || self->empty(); }
    static bool IsNullOrWhiteSpace(std::string_view self);
    static bool IsNullOrWhiteSpace(const std::string* self) {
        return self == nullptr || IsNullOrWhiteSpace(*self);
    }

    static std::string Append(std::string_view self, std::string_view str);
    static std::string Append(std::string_view self, int integer);
    // Anything else that has a text form.
    template <typename T>
    requires(!std::is_convertible_v<const T&, std::string_view> &&
             !(std::is_integral_v<T> && !std::is_same_v<T, bool>)) static std::string
        Append(std::string_view self, const T& obj) {
        return fmt::format("{}{}", self, obj);
    }
    static std::string Concat(const std::vector<std::string>& texts);
    static std::string Combine(std::string_view separator, const std::vector<std::string>& texts);

    // ASCII digits to their full-width forms (U+FF10 to U+FF19).
    static std::string ToUpperNum(std::string_view self);

    // Pads with spaces (left or right) until the width reaches byteCount, where a character is
    // 1 wide when the code page encodes it in one byte and 2 otherwise; nothing is cut off, so a
    // string already as wide or wider is returned as it is. Empty for an absent or empty string.
    // Known code pages: 932 (Shift_JIS), 51932 and 20932 (EUC-JP), 936 (GBK), 949 (Korean),
    // 950 (Big5), 1252 (Western), 28591 (Latin-1), 20127 (US-ASCII), 65001 (UTF-8), 1200 and
    // 1201 (UTF-16); another one logs an error and counts as UTF-8.
    static std::string PadLeftInBytes(std::string_view self, int byteCount, int encodingCodePage);
    static std::string PadLeftInBytes(const std::string* self, int byteCount, int encodingCodePage) {
        return self ? PadLeftInBytes(*self, byteCount, encodingCodePage) : std::string();
    }
    static std::string PadRightInBytes(std::string_view self, int byteCount, int encodingCodePage);
    static std::string PadRightInBytes(const std::string* self, int byteCount, int encodingCodePage) {
        return self ? PadRightInBytes(*self, byteCount, encodingCodePage) : std::string();
    }
    // The width PadLeftInBytes counts.
    static int ByteWidth(std::string_view self, int encodingCodePage);

    // The part before the first separator; the whole string when there is none.
    static std::string SplitFirst(std::string_view self, char32_t separator);
    // The part after the last separator; the whole string when there is none.
    static std::string SplitLast(std::string_view self, char32_t separator);

    // Simple one-to-one case mappings of Latin, Greek, Cyrillic and full-width letters; other
    // characters stay as they are.
    static char32_t ToUpper(char32_t c);
    static char32_t ToLower(char32_t c);

private:
    static std::string PadInBytes(std::string_view self, int byteCount, int encodingCodePage, bool left);
};
