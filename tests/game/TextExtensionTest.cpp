#include "TextExtension.h"
#include "LabelTest.h"
#include "StringExtension.h"

#include <gtest/gtest.h>

using UtilityTests::LabelTest;
using LineList = std::vector<std::string>;

namespace {

class HyphenationTest : public LabelTest {};
class EllipsisTest : public LabelTest {};

} // namespace

TEST(TextExtensionConstants, LineHeadAndSeparationSets) {
    EXPECT_EQ(TextExtension::LINE_HEAD_WARPS.size(), 83u);
    // The small katakana ㇷ appears alone and in ㇷ゚, whose combining mark counts on its own.
    EXPECT_EQ(std::count(TextExtension::LINE_HEAD_WARPS.begin(), TextExtension::LINE_HEAD_WARPS.end(), U'ㇷ'),
              2);
    EXPECT_TRUE(TextExtension::IsLineHeadWarp(U'\u309A'));
    for (char32_t c : std::u32string_view(U"。、」ゝーっ?!.")) {
        EXPECT_TRUE(TextExtension::IsLineHeadWarp(c)) << static_cast<unsigned>(c);
    }
    for (char32_t c : std::u32string_view(U"あ「A…")) {
        EXPECT_FALSE(TextExtension::IsLineHeadWarp(c)) << static_cast<unsigned>(c);
    }
    EXPECT_TRUE(TextExtension::IsSeparationWarp(U'…'));
    EXPECT_TRUE(TextExtension::IsSeparationWarp(U'—'));
    EXPECT_FALSE(TextExtension::IsSeparationWarp(U'ー'));
}

TEST_F(HyphenationTest, LinesNeverStartWithProhibitedCharacters) {
    struct Case {
        const char* name;
        std::string text;
        int width; // full-width characters per line
        std::string expectedText;
        LineList expectedLines;
    };
    const Case cases[] = {
        // The full stop would start the second line: こ goes down with it.
        {"full stop",
         "あいうえおかきくけこ。です",
         10,
         "あいうえおかきくけこ。です",
         {"あいうえおかきくけ", "こ。です"}},
        // The label's own wrapping would start a line with the iteration mark: a break is inserted.
        {"iteration mark",
         "あいうえおかきくけこゝです",
         10,
         "あいうえおかきくけ\nこゝです",
         {"あいうえおかきくけ", "こゝです"}},
        {"closing quote",
         "あいうえおかきくけこ”です",
         10,
         "あいうえおかきくけ\nこ”です",
         {"あいうえおかきくけ", "こ”です"}},
        // Every line is checked: the third one too.
        {"third line",
         "あいうえおかきくけこさしすせそたちつてとゞ",
         10,
         "あいうえおかきくけこさしすせそたちつて\nとゞ",
         {"あいうえおかきくけこ", "さしすせそたちつて", "とゞ"}},
        // Only the first character could take the break, and it is never taken.
        {"first character only",
         "あ。。。。。。。。。。。。",
         10,
         "あ。。。。。。。。。。。。",
         {"あ。。。。。。。。。", "。。。"}},
        {"fits", "あいうえお", 10, "あいうえお", {"あいうえお"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::UI::Text* label = NewLabel(FullWidth(c.width), 500.0f);
        TextExtension::Hyphenation(label, c.text);
        EXPECT_EQ(label->GetText(), c.expectedText);
        EXPECT_EQ(ShownLines(*label), c.expectedLines);
    }
}

TEST_F(HyphenationTest, RunsOfSeparationCharactersStayTogether) {
    // No break opportunity in the word: the label wraps inside the two ellipses.
    const std::string head = "abcdefgh";
    Engine::TextLayout layout;
    layout.Build(DefaultFont(), head + "…", Engine::TextSettings{SIZE});
    Engine::UI::Text* label = NewLabel(layout.Lines()[0].width + 1.0f, 500.0f);
    label->SetText(head + "……xy");
    ASSERT_EQ(ShownLines(*label), (LineList{"abcdefgh…", "…xy"}));

    TextExtension::Hyphenation(label, head + "……xy");
    EXPECT_EQ(label->GetText(), head + "\n……xy");
    EXPECT_EQ(ShownLines(*label), (LineList{"abcdefgh", "……xy"}));
}

TEST_F(HyphenationTest, RunWiderThanALineEnds) {
    // Each pass would put the break before こ again; the label shows the run wrapped instead.
    Engine::UI::Text* label = NewLabel(FullWidth(10), 500.0f);
    const std::string text = "あいうえおかきくけこゝゝゝゝゝゝゝゝゝゝゝゝ";
    TextExtension::Hyphenation(label, text);
    EXPECT_EQ(label->GetText(), "あいうえおかきくけ\nこゝゝゝゝゝゝゝゝゝゝゝゝ");
    EXPECT_EQ(ShownLines(*label), (LineList{"あいうえおかきくけ", "こゝゝゝゝゝゝゝゝゝ", "ゝゝゝ"}));

    const std::string stops = "あいうえおかきくけこ。。。。。。。。。。。。。。。";
    TextExtension::Hyphenation(label, stops);
    EXPECT_EQ(label->GetText(), stops);
    EXPECT_EQ(ShownLines(*label), (LineList{"あいうえおかきくけ", "こ。。。。。。。。。", "。。。。。。"}));
}

TEST_F(HyphenationTest, LinksKeepTheirTagsAroundTheWordAndShowAsTheirText) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
        LineList shown;         // what the label draws: the link tags take no room
        std::vector<int> links; // the lines each rectangle of the link's text lies on
    };
    const std::string nbsp = "<a\u00A0href=\"https://example.com/b\">";
    const LineList broken = {"あいうえおかきくけ", "こゝです"};
    const Case cases[] = {
        // The break falls right after the link: it goes outside the closing tag.
        {"after the link",
         "あいうえお<a href=\"https://example.com/a\">かきくけ</a>こゝです",
         "あいうえお<a href=\"https://example.com/a\">かきくけ</a>\nこゝです",
         broken,
         {0}},
        // Right before the link: outside the opening tag.
        {"before the link",
         "あいうえおかきくけ<a href=\"u\">こ</a>ゝです",
         "あいうえおかきくけ\n<a href=\"u\">こ</a>ゝです",
         broken,
         {1}},
        {"inside the link",
         "<a href=\"u\">あいうえおかきくけこゝ</a>です",
         "<a href=\"u\">あいうえおかきくけ\nこゝ</a>です",
         broken,
         {0, 1}},
        {"no-break space form",
         "あいうえお" + nbsp + "かきくけ</a>こゝです",
         "あいうえお" + nbsp + "かきくけ</a>\nこゝです",
         broken,
         {0}},
        {"two links",
         "<a href=\"1\">あいう</a><a href=\"2\">えおかきくけ</a>こゝ",
         "<a href=\"1\">あいう</a><a href=\"2\">えおかきくけ</a>\nこゝ",
         {"あいうえおかきくけ", "こゝ"},
         {0, 0}},
        // A link that is not closed is not taken out; the label still draws only its text.
        {"unclosed", "<a href=\"u\">あいう", "<a href=\"u\">あいう", {"あいう"}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::UI::Text* label = NewLabel(FullWidth(10), 500.0f);
        TextExtension::Hyphenation(label, c.text);
        EXPECT_EQ(label->GetText(), c.expected);
        EXPECT_EQ(ShownLines(*label), c.shown);
        Engine::TextLayout layout;
        LayOut(*label, layout);
        std::vector<int> linkLines;
        for (const Engine::LayoutLinkRect& span : layout.LinkRects()) {
            linkLines.push_back(span.line);
            // A tap in the middle of the rectangle finds the link.
            const Engine::Vector2 centre(span.rect.x + span.rect.width / 2,
                                         span.rect.y + span.rect.height / 2);
            EXPECT_EQ(layout.LinkAt(centre), span.link);
        }
        EXPECT_EQ(linkLines, c.links);
    }
}

TEST_F(HyphenationTest, EmptyTextKeepsTheLabel) {
    Engine::UI::Text* label = NewLabel(FullWidth(10), 500.0f);
    label->SetText("前の文");
    TextExtension::Hyphenation(label, "");
    EXPECT_EQ(label->GetText(), "前の文");
}

TEST_F(EllipsisTest, ShortensWhatDoesNotFit) {
    struct Case {
        const char* name;
        std::string text;
        int width;  // full-width characters
        int height; // lines
        std::string expected;
    };
    const Case cases[] = {
        {"fits", "あいうえお", 10, 1, "あいうえお"},
        {"one line", "あいうえおかきくけこさしすせそ", 10, 1, "あいうえおかき..."},
        {"two lines", "あいうえおかきくけこさしすせそ", 5, 2, "あいうえおかき..."},
        {"tags before the cut stay", "<color=#FF0000>あいうえおかきくけこさし</color>", 10, 1,
         "<color=#FF0000>あいうえおかき..."},
        // A named colour is markup too: the cut does not fall inside it.
        {"named colour", StringExtension::Red("あいうえおかきくけこさし"), 10, 1,
         "<color=red>あいうえおかき..."},
        // Fewer than three characters visible: only as many dots as there is room for.
        {"two visible", "あいうえお", 2, 1, ".."},
        {"none visible", "あいうえお", 10, 0, ""},
        {"empty", "", 10, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::UI::Text* label = NewLabel(FullWidth(c.width), c.height > 0 ? Lines(c.height) : 10.0f);
        label->SetText("old");
        TextExtension::SetTextWithEllipsis(label, c.text);
        EXPECT_EQ(label->GetText(), c.expected);
    }
}

TEST_F(EllipsisTest, SingleLineLabelCutsAtItsWidth) {
    Engine::UI::Text* label = NewLabel(FullWidth(6), Lines(3));
    label->SetWrap(false);
    TextExtension::SetTextWithEllipsis(label, "あいうえおかきくけこ");
    EXPECT_EQ(label->GetText(), "あいう...");
}
