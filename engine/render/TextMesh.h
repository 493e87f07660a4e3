#pragma once
// Rich text in the world ("CREATE\n<sprite name=\"BlockIcon\">3/10"): placed on the object's XY
// plane, facing -Z, or turned to the camera. The renderer lays it out again only when it changes.
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

#include <string>

namespace Engine {

class TextMesh : public Component {
    ENGINE_COMPONENT(TextMesh)
public:
    const std::string& Text() const { return m_Text; }
    void SetText(const std::string& text);
    const Color& GetColor() const { return m_Color; }
    void SetColor(const Color& c) { m_Color = c; }
    float FontSize() const { return m_FontSize; }
    float WorldHeight() const { return m_WorldHeight; }
    Vector2 Pivot() const { return m_Pivot; }
    bool Billboard() const { return m_Billboard; }
    // Bumps whenever the text changes, so a renderer can cache its layout.
    unsigned Version() const { return m_Version; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string m_Text;
    Color m_Color = Color::White();
    float m_FontSize = 48;      // layout size in pixels
    float m_WorldHeight = 0.5f; // world units of one line
    Vector2 m_Pivot{0.5f, 0.5f};
    bool m_Billboard = false;
    unsigned m_Version = 0;
};

} // namespace Engine
