#pragma once
// A picture in an interface tree: a sprite by name (empty: flat colour) stretched over the
// rectangle, or cut in nine by the sprite's border, or partly filled.
#include "engine/ui/Graphic.h"

#include <string>

namespace Engine::UI {

class Image : public Graphic {
    ENGINE_COMPONENT(Image)
public:
    enum class Type : int { Simple = 0, Sliced = 1, Filled = 2 };
    // Filled images: Horizontal grows left to right, Vertical bottom to top, Radial360 clockwise
    // from twelve o'clock.
    enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial360 = 2 };

    const std::string& Sprite() const { return m_Sprite; }
    void SetSprite(std::string name) { m_Sprite = std::move(name); }
    Type GetType() const { return m_Type; }
    void SetType(Type type) { m_Type = type; }
    FillMethod GetFillMethod() const { return m_FillMethod; }
    void SetFillMethod(FillMethod method) { m_FillMethod = method; }
    // 0 to 1; only Filled images use it.
    float FillAmount() const { return m_FillAmount; }
    void SetFillAmount(float amount) { m_FillAmount = Math::Clamp01(amount); }

private:
    std::string m_Sprite;
    Type m_Type = Type::Simple;
    FillMethod m_FillMethod = FillMethod::Horizontal;
    float m_FillAmount = 1.0f;
};

} // namespace Engine::UI
