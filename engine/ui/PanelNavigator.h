#pragma once
// Keys and sticks for a panel of controls, the way a desktop or gamepad user drives one. While it
// is enabled it captures navigation (Engine::Input): the keyboard's and gamepads' drags stop, so
// nothing reaches what lies under the panel, and their steps move a selection through the
// controls below it in hierarchy order. Up and down go to the previous and next control, left and
// right change a slider by a step (elsewhere they move like up and down), and confirm clicks the
// selected control the way a finger would (a toggle flips, a button runs). The first control is
// selected when a step or confirm first comes; the selected one is drawn slightly larger.
//
// A control is an active object with an enabled Selectable (slider, toggle, button) or pointer
// click handler; what lies inside a control belongs to it. Controls that are not interactable are
// passed over.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

#include <vector>

namespace Engine::UI {

class PanelNavigator : public Engine::Behaviour {
    ENGINE_COMPONENT(PanelNavigator)
public:
    // The selected control, or null before the first step.
    SceneObject* Selected() const { return m_Selected.Get(); }
    // A slider's step as a fraction of its range (at least 1 for whole numbers).
    float SliderStep() const { return m_SliderStep; }
    void SetSliderStep(float fraction) { m_SliderStep = fraction > 0.0f ? fraction : m_SliderStep; }
    // The controls as they stand now, in order.
    void Controls(std::vector<SceneObject*>& out) const;

    static constexpr float SELECTED_SCALE = 1.1f;
    // The finger a confirm presses with; no touch has it.
    static constexpr int NAVIGATION_FINGER_ID = -1;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    static bool IsControl(SceneObject& object);
    static void CollectControls(Transform& parent, std::vector<SceneObject*>& out);
    void Select(SceneObject* control);
    // Moves the selection by `by` controls, round.
    void Step(const std::vector<SceneObject*>& controls, int by);
    // True when the selected control is a slider that took the step.
    bool StepSlider(int direction);
    void Confirm();

    float m_SliderStep = 0.1f;
    Ref<SceneObject> m_Selected;
    Vector3 m_SelectedScale{1.0f};
    std::vector<SceneObject*> m_Controls; // scratch, rebuilt every frame
};

} // namespace Engine::UI
