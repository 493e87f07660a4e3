/*
 * Checks text helpers for colour tags, letter case, cutting, padding, joining and splitting. The
 * strings are UTF-8, and the cases mix Latin, Greek, Cyrillic and Japanese text to show that the
 * helpers work on whole characters and not on bytes. Padding is the exception: it measures width
 * in the bytes of a chosen code page. Several cases pin down what null, empty or unsuitable input
 * gives.
 */
#include "StringExtension.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

// A type the helpers cannot know, used to show that Append takes any value with an fmt formatter.
struct Point {
    int x, y;
};

} // namespace

// The base class supplies only the parsing of the format specification. The specialisation must
// stand before the first use of Point with fmt, and outside the unnamed namespace.
template <> struct fmt::formatter<Point> : fmt::formatter<std::string_view> {
    auto format(const Point& p, format_context& ctx) const {
        return fmt::format_to(ctx.out(), "({}, {})", p.x, p.y);
    }
};

TEST(StringExtension, ColourTags) {
    EXPECT_EQ(StringExtension::Coloring("数", "#FF8800"), "<color=#FF8800>数</color>");
    EXPECT_EQ(StringExtension::Red("a"), "<color=red>a</color>");
    EXPECT_EQ(StringExtension::Green("a"), "<color=green>a</color>");
    EXPECT_EQ(StringExtension::Blue("a"), "<color=blue>a</color>");
    EXPECT_EQ(StringExtension::Yellow("a"), "<color=yellow>a</color>");
    EXPECT_EQ(StringExtension::Orange("a"), "<color=orange>a</color>");
    EXPECT_EQ(StringExtension::Magenta("a"), "<color=magenta>a</color>");
    EXPECT_EQ(StringExtension::Cyan("a"), "<color=cyan>a</color>");
    EXPECT_EQ(StringExtension::Lime("a"), "<color=lime>a</color>");
}

TEST(StringExtension, CaseConversions) {
    struct Case {
        std::string in, title, pascal, snake;
    };
    // Title case raises the first character and leaves the rest alone. Pascal case cuts at
    // underscores and lowers the rest of each piece, so "BlockCreateField", which has none,
    // becomes "Blockcreatefield". Snake case puts an underscore before each capital except at the
    // start or after an existing underscore, so a run of capitals is split letter by letter.
    const Case cases[] = {
        {"block_create_field", "Block_create_field", "BlockCreateField", "block_create_field"},
        {"BlockCreateField", "BlockCreateField", "Blockcreatefield", "block_create_field"},
        {"ABC", "ABC", "Abc", "a_b_c"},
        {"HTMLText", "HTMLText", "Htmltext", "h_t_m_l_text"},
        {"already_Snake_X", "Already_Snake_X", "AlreadySnakeX", "already_snake_x"},
        {"élan_vital", "Élan_vital", "ÉlanVital", "élan_vital"},
        {"", "", "", ""},
        // Empty pieces add nothing.
        {"__a__b_", "__a__b_", "AB", "__a__b_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(StringExtension::ToTitleCase(c.in), c.title);
        EXPECT_EQ(StringExtension::SnakeToPascalCase(c.in), c.pascal);
        EXPECT_EQ(StringExtension::PascalToSnakeCase(c.in), c.snake);
    }
    // The cast selects the overload that takes a pointer; null is treated like an empty text.
    EXPECT_EQ(StringExtension::ToTitleCase(static_cast<const std::string*>(nullptr)), "");
    EXPECT_EQ(StringExtension::ToTitleCase("ωmega"), "Ωmega");
    EXPECT_EQ(StringExtension::PascalToSnakeCase("ПриветWorld"), "привет_world");
}

TEST(StringExtension, SimpleCaseMappings) {
    // The two strings are paired by index. With 32-bit characters each index is one whole
    // character, which would not hold in UTF-8.
    const std::u32string lower = U"azàþÿāĺňžαωςаяёｚ", upper = U"AZÀÞŸĀĹŇŽΑΩΣАЯЁＺ";
    for (size_t i = 0; i < lower.size(); ++i) {
        EXPECT_EQ(StringExtension::ToUpper(lower[i]), upper[i]) << i;
        // Both σ and ς have the capital Σ, but Σ goes back only to σ, so the way back is not
        // tested for ς.
        if (lower[i] != U'ς') {
            EXPECT_EQ(StringExtension::ToLower(upper[i]), lower[i]) << i;
        }
    }
    // These have no capital that is a single character. ÷ and × lie 0x20 apart amid the accented
    // Latin letters, so a plain shift by that distance would wrongly turn one into the other.
    for (char32_t same : std::u32string_view(U"あ1_ß÷×"))
        EXPECT_EQ(StringExtension::ToUpper(same), same);
}

// The count is in characters, and the last piece takes what is left. A count of 0 would never
// advance, so the text comes back whole in one piece, while an empty text gives no pieces at all.
TEST(StringExtension, SubstringAtCountCutsCharacters) {
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(StringExtension::SubstringAtCount("abcdefg", 3), (Pieces{"abc", "def", "g"}));
    EXPECT_EQ(StringExtension::SubstringAtCount("abcdef", 3), (Pieces{"abc", "def"}));
    EXPECT_EQ(StringExtension::SubstringAtCount("あいうえお", 2), (Pieces{"あい", "うえ", "お"}));
    EXPECT_EQ(StringExtension::SubstringAtCount("ab", 5), (Pieces{"ab"}));
    EXPECT_EQ(StringExtension::SubstringAtCount("", 2), Pieces{});
    EXPECT_EQ(StringExtension::SubstringAtCount("abc", 0), (Pieces{"abc"}));
}

TEST(StringExtension, NullEmptyAndWhiteSpace) {
    // U+3000 is the wide space of Japanese text and counts as white space like the ASCII ones.
    const std::string blank = " \t\u3000\n", word = " a ";
    EXPECT_TRUE(StringExtension::IsNullOrEmpty(static_cast<const std::string*>(nullptr)));
    EXPECT_TRUE(StringExtension::IsNullOrEmpty(""));
    EXPECT_FALSE(StringExtension::IsNullOrEmpty(" "));
    EXPECT_TRUE(StringExtension::IsNullOrWhiteSpace(static_cast<const std::string*>(nullptr)));
    EXPECT_TRUE(StringExtension::IsNullOrWhiteSpace(&blank));
    EXPECT_TRUE(StringExtension::IsNullOrWhiteSpace(""));
    EXPECT_FALSE(StringExtension::IsNullOrWhiteSpace(word));
}

TEST(StringExtension, AppendConcatCombine) {
    EXPECT_EQ(StringExtension::Append("x", "yz"), "xyz");
    EXPECT_EQ(StringExtension::Append("n=", -12), "n=-12");
    EXPECT_EQ(StringExtension::Append("p", Point{1, 2}), "p(1, 2)");
    EXPECT_EQ(StringExtension::Append("f", 1.5), "f1.5");
    EXPECT_EQ(StringExtension::Concat({"a", "", "bc"}), "abc");
    EXPECT_EQ(StringExtension::Combine(", ", {"a", "b", "c"}), "a, b, c");
    // An empty list gives an empty text, with no stray separator.
    EXPECT_EQ(StringExtension::Combine("/", {}), "");
}

TEST(StringExtension, FullWidthDigits) {
    EXPECT_EQ(StringExtension::ToUpperNum("A1"), "A\uFF11");
    // Only the digits 0 to 9 are shifted, by 0xFEE0, so 0x31 becomes U+FF11. The colon directly
    // follows 9 in ASCII and must stay as it is.
    EXPECT_EQ(StringExtension::ToUpperNum("09:あ"), "\uFF10\uFF19:あ");
}

TEST(StringExtension, PaddingCountsBytesOfTheCodePage) {
    struct Case {
        std::string text;
        int byteCount, codePage;
        std::string left, right;
    };
    // The number of spaces is the wanted width minus the bytes of the text: "あい" takes 4 bytes in
    // code page 932, so a width of 6 leaves 2. Half-width "ｱｲ" takes 6 bytes in UTF-8 and is
    // already wider than 4. An empty text stays empty and is not filled up with spaces.
    const Case cases[] = {
        {"ab", 5, 932, "   ab", "ab   "},
        {"あい", 6, 932, "  あい", "あい  "},
        {"ｱｲ", 4, 932, "  ｱｲ", "ｱｲ  "}, // half-width katakana is one byte in Shift_JIS
        {"ｱｲ", 4, 65001, "ｱｲ", "ｱｲ"},   // but wider in UTF-8
        {"é", 2, 1252, " é", "é "},
        {"€", 2, 1252, " €", "€ "},
        {"a", 3, 1200, " a", "a "},             // UTF-16: every character counts 2
        {"あいう", 4, 932, "あいう", "あいう"}, // already wider: nothing is cut off
        {"", 4, 932, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + std::to_string(c.codePage));
        EXPECT_EQ(StringExtension::PadLeftInBytes(c.text, c.byteCount, c.codePage), c.left);
        EXPECT_EQ(StringExtension::PadRightInBytes(c.text, c.byteCount, c.codePage), c.right);
    }
    EXPECT_EQ(StringExtension::PadLeftInBytes(static_cast<const std::string*>(nullptr), 4, 932), "");

    Engine::LogCapture log;
    // With a code page it does not know, the helper still pads: é counts as 2 bytes, so a width of
    // 3 leaves one space, and the error names the page.
    EXPECT_EQ(StringExtension::PadLeftInBytes("é", 3, 12345), " é");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "code page 12345"));
}

// SplitFirst gives what stands before the first separator and SplitLast what follows the last one.
// A separator at the edge gives an empty text, and without any separator both return the whole
// input.
TEST(StringExtension, SplitAtFirstAndLastSeparator) {
    EXPECT_EQ(StringExtension::SplitFirst("a/b/c", U'/'), "a");
    EXPECT_EQ(StringExtension::SplitFirst("/b", U'/'), "");
    EXPECT_EQ(StringExtension::SplitFirst("abc", U'/'), "abc");
    EXPECT_EQ(StringExtension::SplitLast("a/b/c", U'/'), "c");
    EXPECT_EQ(StringExtension::SplitLast("a/", U'/'), "");
    EXPECT_EQ(StringExtension::SplitLast("abc", U'/'), "abc");
    EXPECT_EQ(StringExtension::SplitFirst("前・後・末", U'・'), "前");
    EXPECT_EQ(StringExtension::SplitLast("前・後・末", U'・'), "末");
}
