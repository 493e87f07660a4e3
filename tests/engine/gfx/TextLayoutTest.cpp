/*
 * Builds text layouts from short strings and checks glyph positions, line breaks, markup and the
 * UTF-8 decoding beneath them. Most tests go through a fixture that loads one real font for the
 * suite, builds into a single layout object and reads back its glyphs, lines, links and sprites.
 * Expected widths and heights are mostly taken from that same font, so the checks hold whichever
 * default font is installed. Y grows upward with the top of the text at 0, which makes baselines
 * negative. The UTF-8 and missing-font tests stand outside the fixture and run even where no font
 * is found.
 */
#include "engine/gfx/TextLayout.h"
#include "engine/core/Log.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/NameHash.h"
#include "engine/gfx/Utf8.h"
#include "engine/render/FontLibrary.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Size in pixels that Lay puts in for the default, and so one em in the wrap widths and kanji
// checks below.
constexpr float SIZE = 32.0f;

// The font is shared by the suite, while the layout is a plain member, so a test starts with a
// fresh one.
class TextLayoutTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. A failed load leaves the pointer null, which
    // SetUp reads as the signal to skip.
    static void SetUpTestSuite() {
        s_Font = new Font();
        if (!FontLibrary::LoadDefault(*s_Font)) {
            delete s_Font;
            s_Font = nullptr;
        }
    }
    // Deleting a null pointer does nothing, so this also works after a failed load.
    static void TearDownTestSuite() {
        delete s_Font;
        s_Font = nullptr;
    }
    // A skip raised in SetUp keeps the test body from running, so the bodies can dereference
    // s_Font without a check.
    void SetUp() override {
        if (s_Font == nullptr)
            GTEST_SKIP() << "no font with Japanese glyphs installed (fonts-noto-cjk)";
    }

    // Rebuilds m_Layout and returns a reference to it, not a copy. A second call in the same test
    // changes what earlier references show, so compare or copy results before calling again.
    const TextLayout& Lay(std::string_view text, TextSettings settings = {}) {
        // A size equal to the default counts as not set and becomes SIZE. A test therefore can't
        // ask for the default size through this helper.
        if (settings.size == TextSettings{}.size)
            settings.size = SIZE;
        m_Layout.Build(*s_Font, text, settings);
        return m_Layout;
    }

    // The characters of one line, as UTF-8, sprites shown as '#'.
    std::string LineText(int line) const {
        std::string out;
        // Reads whatever the last Lay call built; the caller must pass an index below
        // Lines().size().
        const LayoutLine& l = m_Layout.Lines()[static_cast<size_t>(line)];
        // A line owns no glyphs: it is a range in the layout's single glyph array. With firstGlyph
        // 3 and glyphCount 2 the loop reads glyphs 3 and 4.
        for (int i = l.firstGlyph; i < l.firstGlyph + l.glyphCount; ++i) {
            const LayoutGlyph& g = m_Layout.Glyphs()[static_cast<size_t>(i)];
            // A sprite index of 0 or more marks an inline sprite, whose code point is a marker and
            // not a character to print.
            Utf8::Append(out, g.sprite >= 0 ? U'#' : g.codePoint);
        }
        return out;
    }

    static Font* s_Font;
    TextLayout m_Layout;
};

// Static storage that starts null, so TearDownTestSuite and SetUp see a defined value even if
// loading fails.
Font* TextLayoutTest::s_Font = nullptr;

} // namespace

// Broken input yields one U+FFFD per rejected byte, and decoding resumes at the next byte. In the
// overlong case C0 and AF are refused separately, giving two marks, and the z after a cut-short
// sequence survives.
TEST(Utf8, DecodesAndRejectsBrokenSequences) {
    struct Case {
        const char* text;
        std::u32string expected;
    };
    // The first four rows cover sequences of one, two, three and four bytes; the rest must be
    // refused although some have well-formed lead and continuation bytes.
    const Case cases[] = {
        {"Az", U"Az"},
        {"\xC3\xA9", U"\u00E9"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", U"\u65E5\u672C"},
        {"\xF0\x9F\x98\x80!", U"\U0001F600!"},
        {"\xC3", U"\uFFFD"},                               // cut short
        {"\xE6\x97z", U"\uFFFD\uFFFDz"},                   // cut short, then a real character
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                     // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},           // UTF-16 surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // past U+10FFFF
        {"\xFF", U"\uFFFD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8::Decode(c.text), c.expected) << c.text;
    const char* valid = "blocktown \xE3\x83\x96\xE3\x83\xAD\xE3\x83\x83\xE3\x82\xAF \xF0\x9F\x98\x80";
    // Encoding must undo decoding byte for byte on valid text, here with one-, three- and
    // four-byte characters mixed.
    EXPECT_EQ(Utf8::Encode(Utf8::Decode(valid)), valid);
}

TEST_F(TextLayoutTest, GlyphsAreCodePointsWithTheirSourceBytes) {
    const TextLayout& layout = Lay("a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80");
    ASSERT_EQ(layout.Glyphs().size(), 4u);
    const char32_t codePoints[] = {U'a', U'\u00E9', U'\u65E5', U'\U0001F600'};
    // The characters take 1, 2, 3 and 4 bytes, so they start at 0, 0+1=1, 1+2=3 and 3+3=6. Offsets
    // count bytes of the source, not characters.
    const int bytes[] = {0, 1, 3, 6};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(layout.Glyphs()[i].codePoint, codePoints[i]);
        EXPECT_EQ(layout.Glyphs()[i].byteOffset, bytes[i]);
    }
}

// A glyph's origin is the previous origin plus that glyph's advance plus the kerning of the pair.
// Latin and kanji are mixed so the rule is also tested where the script changes.
TEST_F(TextLayoutTest, PenAdvancesByGlyphWidths) {
    const TextLayout& layout = Lay("Tab\xE6\x97\xA5\xE6\x9C\xAC");
    const auto& glyphs = layout.Glyphs();
    ASSERT_EQ(glyphs.size(), 5u);
    EXPECT_FLOAT_EQ(glyphs[0].origin.x, 0.0f);
    // The test is written as i + 1 < size because size is unsigned and size - 1 would wrap round
    // on an empty list.
    for (size_t i = 0; i + 1 < glyphs.size(); ++i) {
        float expected = glyphs[i].origin.x + s_Font->Advance(glyphs[i].codePoint, SIZE) +
                         s_Font->Kerning(glyphs[i].codePoint, glyphs[i + 1].codePoint, SIZE);
        EXPECT_NEAR(glyphs[i + 1].origin.x, expected, 1e-3f) << i;
    }
    // Kanji are full width: one em each.
    EXPECT_NEAR(glyphs[3].advance, SIZE, 0.5f);
    // Guards against a font that gives its Latin letters one common width, which would make the
    // advance checks above much weaker.
    EXPECT_LT(s_Font->Advance('i', SIZE), s_Font->Advance('W', SIZE));
    // The layout's width ends at the last glyph's advance, not at the edge of its visible shape.
    EXPECT_NEAR(layout.Size().x, glyphs[4].origin.x + glyphs[4].advance, 1e-3f);
}

TEST_F(TextLayoutTest, LineMetricsStackLinesDownward) {
    float ascent = s_Font->Ascent(SIZE), descent = s_Font->Descent(SIZE), height = s_Font->LineHeight(SIZE);
    // Sanity limits on the font come first, as ASSERTs, because the later expectations are
    // computed from these three numbers. Descent is a positive distance below the baseline.
    ASSERT_GT(ascent, SIZE * 0.6f);
    ASSERT_GT(descent, 0.0f);
    ASSERT_GE(height, ascent + descent);

    // The newlines sit at bytes 3 and 4. The empty middle line therefore starts at byte 4 and the
    // last one at byte 5, and an empty line still takes a full line height.
    const TextLayout& layout = Lay("one\n\nthree");
    ASSERT_EQ(layout.Lines().size(), 3u);
    const auto& lines = layout.Lines();
    EXPECT_FLOAT_EQ(lines[0].baseline, -ascent);
    EXPECT_FLOAT_EQ(lines[0].ascent, ascent);
    EXPECT_FLOAT_EQ(lines[0].descent, descent);
    EXPECT_NEAR(lines[1].baseline - lines[0].baseline, -height, 1e-3f);
    EXPECT_NEAR(lines[2].baseline - lines[1].baseline, -height, 1e-3f);
    EXPECT_EQ(lines[1].glyphCount, 0);
    EXPECT_EQ(lines[1].byteOffset, 4);
    EXPECT_EQ(lines[2].byteOffset, 5);
    EXPECT_EQ(LineText(2), "three");
    // Total height runs from 0 at the top down to the last baseline, plus the descent below it.
    EXPECT_NEAR(layout.Size().y, -lines[2].baseline + descent, 1e-3f);

    // Only the spacing is set, so Lay still swaps in SIZE and the height measured above applies.
    // The factor scales the distance between baselines.
    TextSettings spaced;
    spaced.lineSpacing = 1.5f;
    const TextLayout& wide = Lay("one\ntwo", spaced);
    EXPECT_NEAR(wide.Lines()[1].baseline - wide.Lines()[0].baseline, -height * 1.5f, 1e-3f);
}

// The lines put back together must equal the source, so wrapping may not drop or add characters.
// Since no line may open with a space, the space at a break stays as a glyph at the end of the
// line before it.
TEST_F(TextLayoutTest, WrapsLatinAtSpacesWithinTheWidth) {
    const std::string text = "the quick brown fox jumps over the lazy dog";
    // Several widths move the breaks to different words; all are narrow enough to force at least
    // one wrap.
    for (float ems : {4.0f, 6.0f, 9.0f, 14.0f}) {
        TextSettings settings;
        settings.wrapWidth = ems * SIZE;
        const TextLayout& layout = Lay(text, settings);
        ASSERT_GT(layout.Lines().size(), 1u) << ems;
        std::string joined;
        for (size_t l = 0; l < layout.Lines().size(); ++l) {
            const LayoutLine& line = layout.Lines()[l];
            // The small allowance absorbs float rounding in the summed advances.
            EXPECT_LE(line.width, settings.wrapWidth + 0.01f) << ems << " line " << l;
            std::string words = LineText(static_cast<int>(l));
            EXPECT_NE(words.front(), ' ') << ems << " line " << l;
            joined += words;
            // Each line ends at a whole word: the next character in the source is a space or the end.
            size_t end = joined.size();
            // The order of the tests matters: the end of the text is ruled out first, so text[end]
            // is a real character when it is read.
            EXPECT_TRUE(end == text.size() || text[end - 1] == ' ' || text[end] == ' ') << words;
        }
        EXPECT_EQ(joined, text) << ems;
    }
}

TEST_F(TextLayoutTest, WrapsJapaneseBetweenCharactersButNotBeforeClosingMarks) {
    TextSettings settings;
    // Four full-width characters take 4 x 32 = 128 pixels. The extra pixel keeps rounding in the
    // advances from pushing the fourth one out.
    settings.wrapWidth = 4.0f * SIZE + 1.0f;
    // Four kana fit per line; a plain break would open line two with the full stop.
    Lay("\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x80\x82\xE3\x81\x8A", settings);
    // Six characters with room for four would split 4 and 2, with the full stop opening line two.
    // The fourth kana moves down along with it instead, so the split is 3 and 3.
    ASSERT_EQ(m_Layout.Lines().size(), 2u);
    EXPECT_EQ(LineText(0), "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86");
    EXPECT_EQ(LineText(1), "\xE3\x81\x88\xE3\x80\x82\xE3\x81\x8A");

    // A long run of kanji breaks every four characters.
    Lay("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8"
        "\xAA\x9E",
        settings);
    // Nine kanji with no closing mark among them fill the lines plainly: 4, 4 and 1.
    ASSERT_EQ(m_Layout.Lines().size(), 3u);
    EXPECT_EQ(m_Layout.Lines()[0].glyphCount, 4);
    EXPECT_EQ(m_Layout.Lines()[1].glyphCount, 4);
    EXPECT_EQ(m_Layout.Lines()[2].glyphCount, 1);
}

// With no space to break at, the word is cut between letters. The width limit still holds, no line
// is empty, and the counts must add up to the 26 letters so nothing is lost at a cut.
TEST_F(TextLayoutTest, BreaksAWordLongerThanTheWidth) {
    TextSettings settings;
    settings.wrapWidth = 3.0f * SIZE;
    const TextLayout& layout = Lay("abcdefghijklmnopqrstuvwxyz", settings);
    ASSERT_GT(layout.Lines().size(), 2u);
    int total = 0;
    for (const LayoutLine& line : layout.Lines()) {
        EXPECT_LE(line.width, settings.wrapWidth + 0.01f);
        EXPECT_GT(line.glyphCount, 0);
        total += line.glyphCount;
    }
    EXPECT_EQ(total, 26);
}

TEST_F(TextLayoutTest, AlignsLinesInsideTheBox) {
    struct Case {
        TextAlignment alignment;
        float expectedFraction; // of the free space left of the line
    };
    const Case cases[] = {
        {TextAlignment::Left, 0.0f}, {TextAlignment::Center, 0.5f}, {TextAlignment::Right, 1.0f}};
    for (const Case& c : cases) {
        TextSettings settings;
        settings.wrapWidth = 400.0f;
        settings.alignment = c.alignment;
        // Two lines of unequal width show that the shift is worked out per line and not once for
        // the block.
        const TextLayout& layout = Lay("hi\nhello there", settings);
        // With a wrap width set, the box keeps that full width even though both lines are shorter.
        EXPECT_FLOAT_EQ(layout.Size().x, 400.0f);
        for (const LayoutLine& line : layout.Lines()) {
            float expected = (400.0f - line.width) * c.expectedFraction;
            EXPECT_NEAR(line.x, expected, 1e-3f);
            // Glyph origins already include the line's shift, so code that draws them must not add
            // line.x again.
            EXPECT_NEAR(layout.Glyphs()[static_cast<size_t>(line.firstGlyph)].origin.x, expected, 1e-3f);
        }
    }
}

TEST_F(TextLayoutTest, ColorAndSizeTagsApplyAndNest) {
    TextSettings settings;
    settings.color = Color(0.1f, 0.2f, 0.3f, 1.0f);
    // The tags leave four glyphs: r, B, r, x. Size 64 holds for B alone, the colour spans the
    // first three, and closing a tag brings back the value that was in force before it.
    const TextLayout& layout = Lay("<color=#FF0000>r<size=64>B</size>r</color>x", settings);
    ASSERT_EQ(layout.Glyphs().size(), 4u);
    const auto& g = layout.Glyphs();
    EXPECT_EQ(g[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(g[1].color, Color(1, 0, 0, 1));
    EXPECT_EQ(g[3].color, settings.color);
    EXPECT_FLOAT_EQ(g[0].size, SIZE);
    EXPECT_FLOAT_EQ(g[1].size, 64.0f);
    EXPECT_FLOAT_EQ(g[2].size, SIZE);
    // The advance is measured at the tag's size, so the pen moves further for the larger letter.
    EXPECT_NEAR(g[1].advance, s_Font->Advance('B', 64.0f), 1e-3f);
    // The line grows to fit its largest glyph.
    EXPECT_FLOAT_EQ(layout.Lines()[0].ascent, s_Font->Ascent(64.0f));
    // The first baseline drops by the taller ascent, which keeps the top of the large letter
    // inside the box.
    EXPECT_FLOAT_EQ(layout.Lines()[0].baseline, -s_Font->Ascent(64.0f));

    // A percentage is taken of the base size, 32 x 0.5 = 16. The colour tag has no closing tag and
    // still applies, and its last two hex digits are alpha: 0x80 is 128 of 255.
    const TextLayout& percent = Lay("<size=50%>a</size><color=#00FF0080>b", settings);
    EXPECT_FLOAT_EQ(percent.Glyphs()[0].size, SIZE * 0.5f);
    EXPECT_NEAR(percent.Glyphs()[1].color.a, 128.0f / 255.0f, 1e-4f);
}

TEST_F(TextLayoutTest, NamedColoursAreTheColoursOfTheirNames) {
    struct Case {
        const char* name;
        Color color;
    };
    // Green is the half-bright 128 while lime is the full 255, as in the CSS colour names; mixing
    // the two up is the easy mistake here.
    const Case cases[] = {
        {"red", {1, 0, 0, 1}},
        {"green", {0, 128.0f / 255.0f, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 1, 0, 1}},
        {"orange", {1, 165.0f / 255.0f, 0, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"lime", {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("<color=") + c.name + ">ab</color>c";
        const TextLayout& layout = Lay(text);
        // Exactly three glyphs means both tags were consumed as markup and none of their
        // characters show.
        ASSERT_EQ(layout.Glyphs().size(), 3u) << c.name;
        EXPECT_EQ(layout.Glyphs()[0].color, c.color) << c.name;
        EXPECT_EQ(layout.Glyphs()[1].color, c.color) << c.name;
        EXPECT_EQ(layout.Glyphs()[2].color, Color::White()) << c.name;
    }
}

// Link tags vanish from the visible text and leave behind hrefs, rectangles and hit testing.
TEST_F(TextLayoutTest, LinksShowTheirTextAndTellWhereItIs) {
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
        std::vector<std::string> hrefs;
    };
    // The rows vary the syntax that is accepted: an ordinary or no-break space before href,
    // double, single or no quotes, and a link that runs to the end of the text unclosed.
    const Case cases[] = {
        {"blank", "go <a href=\"https://example.com\">here</a> now", "go here now", {"https://example.com"}},
        {"no-break space", "<a\u00A0href=\"x\">ab</a>c", "abc", {"x"}},
        {"unquoted, unclosed", "<a href=y>ab", "ab", {"y"}},
        {"two", "<a href=\"1\">a</a>b<a href='2'>c</a>", "abc", {"1", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayout& layout = Lay(c.text);
        EXPECT_EQ(LineText(0), c.shown);
        std::vector<std::string> hrefs;
        // Links are compared in order, so they must be listed as they appear in the source.
        for (const LayoutLink& link : layout.Links())
            hrefs.push_back(link.href);
        EXPECT_EQ(hrefs, c.hrefs);
    }

    // A link across a wrap: the lines are those of the same words without markup, and the link
    // has one rectangle on each of its lines, around its own words only.
    TextSettings settings;
    // Room for nine letters: two words need six and a space, while three need nine and two spaces,
    // which is too much. Four words therefore make two lines of two.
    settings.wrapWidth = s_Font->Advance('m', SIZE) * 9.0f;
    Lay("mmm mmm mmm mmm", settings);
    // Copied, as are the strings below, because the next Lay call rebuilds m_Layout.
    const std::vector<LayoutLine> plain = m_Layout.Lines();
    ASSERT_EQ(plain.size(), 2u);
    const std::string first = LineText(0), second = LineText(1);
    // The link covers the last word of line one and the first word of line two, so it has to be
    // split into two rectangles.
    const TextLayout& layout = Lay("mmm <a href=\"u\">mmm mmm</a> mmm", settings);
    ASSERT_EQ(layout.Lines().size(), 2u);
    EXPECT_EQ(LineText(0), first);
    EXPECT_EQ(LineText(1), second);
    ASSERT_EQ(layout.LinkRects().size(), 2u);
    const float m = s_Font->Advance('m', SIZE) * 3.0f;
    for (int line = 0; line < 2; ++line) {
        const LayoutLinkRect& span = layout.LinkRects()[static_cast<size_t>(line)];
        const LayoutLine& l = layout.Lines()[static_cast<size_t>(line)];
        EXPECT_EQ(span.line, line);
        EXPECT_NEAR(span.rect.width, m, 1.0f) << "three letters, no space";
        // The rectangle's y is its bottom edge, one descent below the baseline, and it reaches up
        // to the ascent.
        EXPECT_NEAR(span.rect.y, l.baseline - l.descent, 1e-3f);
        EXPECT_NEAR(span.rect.height, l.ascent + l.descent, 1e-3f);
        // LinkAt answers with an index into Links(), or -1 where there is no link. Both rectangles
        // belong to the same link, so both give 0.
        EXPECT_EQ(layout.LinkAt({span.rect.x + 1.0f, l.baseline}), 0);
    }
    const LayoutLine& top = layout.Lines()[0];
    EXPECT_EQ(layout.LinkAt({1.0f, top.baseline}), -1) << "the words before the link";
    // Right horizontally but 5 pixels above the ascent: the hit test must check height as well as
    // x.
    EXPECT_EQ(layout.LinkAt({layout.LinkRects()[0].rect.x + 1.0f, top.baseline + top.ascent + 5.0f}), -1)
        << "above the line";
}

// A sprite takes one glyph slot, and that glyph's sprite field indexes Sprites(). Both the quoted
// name attribute and the short form after the equals sign are accepted.
TEST_F(TextLayoutTest, SpriteTagBecomesALineHighSquare) {
    const TextLayout& layout = Lay("x<sprite name=\"BlockIcon\">y<sprite=Gauge>");
    ASSERT_EQ(layout.Glyphs().size(), 4u);
    ASSERT_EQ(layout.Sprites().size(), 2u);
    const LayoutGlyph& icon = layout.Glyphs()[1];
    EXPECT_EQ(icon.codePoint, LayoutGlyph::SPRITE);
    EXPECT_EQ(icon.sprite, 0);
    // The offset points to where the tag begins in the source, right after the x.
    EXPECT_EQ(icon.byteOffset, 1);
    const LayoutSprite& sprite = layout.Sprites()[0];
    EXPECT_EQ(sprite.name, "BlockIcon");
    EXPECT_EQ(sprite.nameHash, HashName("BlockIcon"));
    EXPECT_EQ(layout.Sprites()[1].name, "Gauge");
    float lineHeight = s_Font->LineHeight(SIZE);
    EXPECT_FLOAT_EQ(sprite.rect.height, lineHeight);
    EXPECT_FLOAT_EQ(sprite.rect.width, lineHeight);
    EXPECT_FLOAT_EQ(sprite.rect.x, icon.origin.x);
    // The square's bottom edge sits one descent below the baseline, not on it.
    EXPECT_NEAR(sprite.rect.y, layout.Lines()[0].baseline - s_Font->Descent(SIZE), 1e-3f);
    // The pen moves on by the sprite's width, so following text doesn't overlap it.
    EXPECT_NEAR(layout.Glyphs()[2].origin.x, icon.origin.x + lineHeight, 1e-3f);
}

// A tag with an unknown name, a bad value or a missing part is shown literally. As many glyphs as
// code points proves that nothing was swallowed.
TEST_F(TextLayoutTest, MalformedTagsShowAsTyped) {
    const char* cases[] = {"<colr=#FF0000>x",     "<color=reddish>x", "<size=abc>x", "a < b > c",
                           "<sprite name=\"\">x", "<size=12",         "<a>x",        "<a href>x",
                           "<ab href=\"u\">x"};
    for (const char* text : cases) {
        const TextLayout& layout = Lay(text);
        EXPECT_EQ(layout.Glyphs().size(), Utf8::Decode(text).size()) << text;
        EXPECT_TRUE(layout.Sprites().empty()) << text;
    }
    TextSettings plain;
    plain.richText = false;
    // With rich text off even a valid tag is plain text: 15 characters of markup plus the x make
    // 16.
    EXPECT_EQ(Lay("<color=#FF0000>x", plain).Glyphs().size(), 16u);
}

// A font that failed to load must not stop layout: the text still gets widths to wrap by and a
// height. AddGlyph answers null in that state, so its callers need a check.
TEST(Font, MissingFileLogsAndStillLaysOut) {
    // Created before Load so that the error logged there is captured.
    LogCapture capture;
    Font font;
    EXPECT_FALSE(font.Load("/nonexistent/blocktown/NoSuch.ttf"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "/nonexistent/blocktown/NoSuch.ttf"));
    EXPECT_FALSE(font.IsLoaded());
    EXPECT_EQ(font.AddGlyph('a'), nullptr);
    TextLayout layout;
    TextSettings settings;
    settings.wrapWidth = 100.0f;
    layout.Build(font, "some words that wrap", settings);
    EXPECT_GT(layout.Lines().size(), 1u);
    EXPECT_GT(layout.Size().y, 0.0f);
}
