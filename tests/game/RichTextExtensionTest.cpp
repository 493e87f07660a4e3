/*
 * Checks that setting a label's text also puts the needed glyphs into its font's atlas, with
 * markup tags stripped first, and that a full atlas is rebuilt from the known labels, newest text
 * first. The fixture registers a small fixed-size font by name before each test, and labels reach
 * it through that name. RichTextExtension keeps a list of labels across calls, which the tests
 * inspect for duplicates and for dead entries.
 */
#include "RichTextExtension.h"
#include "LabelTest.h"
#include "engine/core/Log.h"
#include "engine/render/FontLibrary.h"

#include <gtest/gtest.h>

using UtilityTests::LabelTest;

namespace {

// Labels on a font of their own whose atlas never grows, so that it fills up after a few glyphs.
class SafeSetTextTest : public LabelTest {
protected:
    static constexpr const char* FONT = "SafeSetTextTest";
    static constexpr int ATLAS = 128;

    void SetUp() override {
        LabelTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before the font is made.
        if (IsSkipped())
            return;
        m_Font = std::make_shared<Engine::Font>(ATLAS, ATLAS);
        ASSERT_TRUE(Engine::FontLibrary::LoadDefault(*m_Font));
        Engine::FontLibrary::Register(FONT, m_Font);
    }
    // Runs after a skipped SetUp as well, when m_Font is still null.
    void TearDown() override { Engine::FontLibrary::Register(FONT, nullptr); }

    Engine::UI::Text* NewFontLabel() {
        Engine::UI::Text* label = NewLabel(FullWidth(20), Lines(2));
        label->SetFontName(FONT);
        return label;
    }
    bool HasGlyphs(const std::string& text) const {
        for (char32_t c : Engine::Utf8::Decode(text))
            if (m_Font->FindGlyph(c) == nullptr)
                return false;
        return true;
    }
    // Counts entries instead of stopping at the first match, so a label listed twice shows up as
    // 2.
    static int Registered(const Engine::UI::Text* label) {
        int n = 0;
        for (const auto& entry : RichTextExtension::TextList())
            n += entry.Get() == label ? 1 : 0;
        return n;
    }
    // The first characters of `pool` that an empty atlas of this size takes in one go.
    static std::string FillingText(std::u32string_view pool) {
        // Measured on a second font of the same size, which leaves m_Font's atlas untouched. The
        // result fits an empty atlas but not one that already holds other glyphs, which is how the
        // tests force a rebuild.
        Engine::Font probe(ATLAS, ATLAS);
        Engine::FontLibrary::LoadDefault(probe);
        std::u32string taken;
        for (char32_t c : pool) {
            if (probe.AddGlyph(c) == nullptr)
                break;
            taken.push_back(c);
        }
        return Engine::Utf8::Encode(taken);
    }

    std::shared_ptr<Engine::Font> m_Font;
};

} // namespace

TEST(RichTextTags, RemovedForTheGlyphs) {
    EXPECT_EQ(RichTextExtension::RemoveTags("<color=red>赤</color>い<size=20>字</size>"), "赤い字");
    // Whatever stands between '<' and a later '>' is removed, known tag or not, and the spaces on
    // both sides remain. A '<' that is never closed stays as text.
    EXPECT_EQ(RichTextExtension::RemoveTags("a < b > c"), "a  c");
    EXPECT_EQ(RichTextExtension::RemoveTags("no tags <"), "no tags <");
}

TEST_F(SafeSetTextTest, SetsTextAndAddsItsGlyphsOnce) {
    Engine::UI::Text* label = NewFontLabel();
    RichTextExtension::SafeSetText(label, "<color=#FF0000>赤</color>い");
    RichTextExtension::SafeSetText(label, "青い");
    EXPECT_EQ(label->GetText(), "青い");
    EXPECT_EQ(Registered(label), 1);
    EXPECT_TRUE(HasGlyphs("赤い青"));
    // Tag text is not drawn, so its letters take no room in the atlas.
    EXPECT_EQ(m_Font->FindGlyph(U'c'), nullptr);
}

TEST_F(SafeSetTextTest, FullAtlasIsRebuiltNewestTextFirst) {
    const std::string newest = FillingText(U"うえおかきくけこさしすせそたちつてとなにぬねの");
    // These characters take three bytes each in UTF-8, so nine bytes mean at least three glyphs.
    ASSERT_GE(newest.size(), 3u * 3) << "the atlas should hold a few glyphs";
    Engine::UI::Text* older = NewFontLabel();
    Engine::UI::Text* latest = NewFontLabel();
    // Neither character is in the pool, so they take room that the newest text needs. After the
    // rebuild that text fills the atlas and both are missing.
    RichTextExtension::SafeSetText(older, "<size=40>あい</size>");
    ASSERT_TRUE(HasGlyphs("あい"));

    Engine::LogCapture log;
    RichTextExtension::SafeSetText(latest, newest);
    EXPECT_EQ(latest->GetText(), newest);
    EXPECT_EQ(older->GetText(), "<size=40>あい</size>");
    EXPECT_TRUE(HasGlyphs(newest));
    // The older label no longer fits: named with the characters it misses.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Add text in atlas failure. Text[あい] Missing[あい]"));
    EXPECT_EQ(Registered(older), 1);
    EXPECT_EQ(Registered(latest), 1);
}

TEST_F(SafeSetTextTest, DestroyedLabelsLeaveTheListAtTheNextRebuild) {
    const std::string filling = FillingText(U"うえおかきくけこさしすせそたちつてとなにぬねの");
    Engine::UI::Text* gone = NewFontLabel();
    // This glyph is not in the filling text either, so setting that text later overflows the atlas
    // and triggers the rebuild that drops dead entries.
    RichTextExtension::SafeSetText(gone, "消");
    World().Destroy(gone->GetSceneObject());
    Frame();
    Engine::UI::Text* label = NewFontLabel();
    RichTextExtension::SafeSetText(label, filling);
    for (const auto& entry : RichTextExtension::TextList())
        EXPECT_NE(entry.Get(), nullptr);
    EXPECT_EQ(Registered(label), 1);
    EXPECT_TRUE(HasGlyphs(filling));
}
