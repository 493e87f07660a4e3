#pragma once
// A label in an interface tree. Rich text (<color>, <size>, <sprite name="X">, <a href="X">) is read by the
// renderer's text layout; this class only holds what to show and how. Version() changes whenever
// something that needs a new layout changes, so the layout is rebuilt only then.
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

#include <string>

namespace Engine::UI {

class Text : public Graphic {
    ENGINE_COMPONENT(Text)
public:
    const std::string& GetText() const { return m_Text; }
    void SetText(std::string text);
    float FontSize() const { return m_FontSize; }
    void SetFontSize(float size);
    // Empty: the default font.
    const std::string& FontName() const { return m_FontName; }
    void SetFontName(std::string name);
    TextAnchor Alignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor alignment);
    bool RichText() const { return m_RichText; }
    void SetRichText(bool on);
    // Wrap lines at the rectangle's width; otherwise lines break only at '\n'.
    bool Wrap() const { return m_Wrap; }
    void SetWrap(bool on);
    float LineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing);
    const Engine::Color& OutlineColor() const { return m_OutlineColor; }
    void SetOutlineColor(const Engine::Color& color) { m_OutlineColor = color; }
    // Screen pixels; 0 draws no outline.
    float OutlineWidth() const { return m_OutlineWidth; }
    void SetOutlineWidth(float width) { m_OutlineWidth = width; }

    unsigned Version() const { return m_Version; }

private:
    std::string m_Text;
    float m_FontSize = 32.0f;
    std::string m_FontName;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    bool m_RichText = true;
    bool m_Wrap = true;
    float m_LineSpacing = 1.0f;
    Engine::Color m_OutlineColor = Engine::Color::Black();
    float m_OutlineWidth = 0.0f;
    unsigned m_Version = 0;
};

} // namespace Engine::UI
