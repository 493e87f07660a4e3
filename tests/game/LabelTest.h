#pragma once
// Labels laid out with the real default font (Noto Sans CJK): a fixture that makes UI labels of a
// given size and reads back the lines the label shows.
#include "engine/gfx/Font.h"
#include "engine/gfx/TextLayout.h"
#include "engine/gfx/Utf8.h"
#include "engine/render/FontLibrary.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

#include <memory>
#include <string>
#include <vector>

namespace UtilityTests {

class LabelTest : public TestSupport::WorldTest {
protected:
    static constexpr float SIZE = 32.0f;

    void SetUp() override {
        if (Engine::FontLibrary::FindDefaultPath().find("NotoSansCJK") == std::string::npos)
            GTEST_SKIP() << "no font with Japanese glyphs installed (fonts-noto-cjk)";
        m_Root =
            Engine::SceneObject::Create("Canvas", std::make_unique<Engine::UI::RectTransform>(), nullptr);
    }

    static Engine::Font& DefaultFont() { return Engine::FontLibrary::Get(""); }
    // The width of `count` full-width characters, with a little room to spare.
    static float FullWidth(int count) { return DefaultFont().Advance(U'あ', SIZE) * count + 1.0f; }
    static float Lines(int count) { return DefaultFont().LineHeight(SIZE) * count + 1.0f; }

    Engine::UI::Text* NewLabel(float width, float height) {
        Engine::SceneObject* o = Engine::SceneObject::Create(
            "Label", std::make_unique<Engine::UI::RectTransform>(), m_Root->GetTransform());
        static_cast<Engine::UI::RectTransform*>(o->GetTransform())->SetSizeDelta({width, height});
        Engine::UI::Text* label = o->AddComponent<Engine::UI::Text>();
        label->SetFontSize(SIZE);
        return label;
    }

    // The label's current text laid out at its width by the engine.
    static void LayOut(const Engine::UI::Text& label, Engine::TextLayout& layout) {
        Engine::TextSettings settings;
        settings.size = label.FontSize();
        settings.wrapWidth = label.GetRectTransform()->GetRect().width;
        layout.Build(Engine::FontLibrary::Get(label.FontName()), label.GetText(), settings);
    }

    // The lines the label's current text shows at its width, as laid out by the engine.
    static std::vector<std::string> ShownLines(const Engine::UI::Text& label) {
        Engine::TextLayout layout;
        LayOut(label, layout);
        std::vector<std::string> lines;
        for (const Engine::LayoutLine& line : layout.Lines()) {
            std::string text;
            for (int i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i)
                Engine::Utf8::Append(text, layout.Glyphs()[static_cast<size_t>(i)].codePoint);
            lines.push_back(text);
        }
        return lines;
    }

    Engine::SceneObject* m_Root = nullptr;
};

} // namespace UtilityTests
