#pragma once
// Marks the root of an interface tree that the ImGui overlay draws as one window, in place of the
// canvas renderer: the tree's controls become ImGui controls and what the player does with them
// goes back into the controls. The window sits at an anchor on the display (fractions from the top
// left, also the window's own pivot) moved by an offset, and sizes itself to its content. Its
// background is as opaque as the background group says (fully without one).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"

#include <string>

namespace Engine::Debug {

class ImGuiPanel : public Engine::Component {
    ENGINE_COMPONENT(ImGuiPanel)
public:
    const std::string& Title() const { return m_Title; }
    void SetTitle(std::string title) { m_Title = std::move(title); }
    UI::CanvasGroup* Background() const { return m_Background.Get(); }
    void SetBackground(UI::CanvasGroup* group) { m_Background.Reset(group); }
    Vector2 Anchor() const { return m_Anchor; }
    void SetAnchor(Vector2 anchor) { m_Anchor = anchor; }
    // In overlay units (pixels before the overlay's scale), right and down.
    Vector2 Offset() const { return m_Offset; }
    void SetOffset(Vector2 offset) { m_Offset = offset; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string m_Title;
    Engine::Ref<UI::CanvasGroup> m_Background;
    Vector2 m_Anchor{0.0f, 0.0f};
    Vector2 m_Offset{8.0f, 8.0f};
};

} // namespace Engine::Debug
