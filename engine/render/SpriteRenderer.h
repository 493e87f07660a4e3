#pragma once
// A sprite in the world: a quad of the given size on the object's XY plane (facing -Z), tinted by
// its colour. A material float "_FillAmount" (0..1), when present, fills it by the fill method.
#include "engine/render/DrawnComponent.h"

#include <string>

namespace Engine {

class SpriteRenderer : public DrawnComponent {
    ENGINE_COMPONENT(SpriteRenderer)
public:
    static constexpr const char* FILL_AMOUNT = "_FillAmount";

    const std::string& Sprite() const { return m_Sprite; }
    void SetSprite(std::string name) { m_Sprite = std::move(name); }
    const Color& GetColor() const { return m_Color; }
    void SetColor(const Color& c) { m_Color = c; }
    Vector2 Size() const { return m_Size; }
    void SetSize(Vector2 s) { m_Size = s; }
    FillMethod GetFillMethod() const { return m_FillMethod; }
    bool Billboard() const { return m_Billboard; }
    // The fill from the material, 1 without one.
    float FillAmount() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string m_Sprite = "White";
    Color m_Color = Color::White();
    Vector2 m_Size{1.0f, 1.0f};
    FillMethod m_FillMethod = FillMethod::Radial;
    bool m_Billboard = false;
};

} // namespace Engine
