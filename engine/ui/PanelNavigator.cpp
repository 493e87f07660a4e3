/*
 * Turns navigation input into a moving selection and simulated presses. On a frame with a move or
 * a confirm, Update gathers the controls anew, makes sure the selection is still among them,
 * applies the move and then the confirm. Select is the one place that changes the selection, and
 * it keeps the enlarged scale and the saved original scale in step. Enabling and disabling pair
 * the capture of navigation with its release.
 */
#include "engine/ui/PanelNavigator.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

ENGINE_REGISTER_COMPONENT(PanelNavigator) {
    fields.Add("m_SliderStep", &PanelNavigator::m_SliderStep);
}

void PanelNavigator::OnEnable() {
    Input::CaptureNavigation();
}

void PanelNavigator::OnDisable() {
    // Gives the selected control its own scale back, which would otherwise stay enlarged while the
    // panel is off.
    Select(nullptr);
    Input::ReleaseNavigation();
}

// An active Selectable that is not interactable settles the answer as false, even when a click
// handler was found on the object before it.
bool PanelNavigator::IsControl(SceneObject& object) {
    bool control = false;
    for (const auto& c : object.Components()) {
        if (!c->IsActiveAndEnabled())
            continue;
        if (auto* selectable = dynamic_cast<Selectable*>(c.get())) {
            if (!selectable->IsInteractable())
                return false;
            control = true;
        } else if (dynamic_cast<IPointerClickHandler*>(c.get())) {
            control = true;
        }
    }
    return control;
}

// Walks depth first, so parents' order decides the order of steps. An inactive object drops its
// whole subtree, and the starting object itself is not tested.
void PanelNavigator::CollectControls(Transform& parent, std::vector<SceneObject*>& out) {
    for (Transform* child : parent.Children()) {
        SceneObject* object = child->GetSceneObject();
        if (!object->ActiveInHierarchy())
            continue;
        if (IsControl(*object))
            out.push_back(object);
        else
            CollectControls(*child, out);
    }
}

void PanelNavigator::Controls(std::vector<SceneObject*>& out) const {
    out.clear();
    CollectControls(*GetSceneObject()->GetTransform(), out);
}

void PanelNavigator::Update() {
    const NavigationMove move = Input::Navigation();
    const bool submit = Input::SubmitPressed();
    if (move == NavigationMove::None && !submit)
        return;
    Controls(m_Controls);
    if (m_Controls.empty())
        return;
    // The first step only shows where the selection starts; so does one whose control went.
    if (std::find(m_Controls.begin(), m_Controls.end(), m_Selected.Get()) == m_Controls.end()) {
        Select(m_Controls.front());
        return;
    }
    switch (move) {
    case NavigationMove::Up:
        Step(m_Controls, -1);
        break;
    case NavigationMove::Down:
        Step(m_Controls, 1);
        break;
    case NavigationMove::Left:
        if (!StepSlider(-1))
            Step(m_Controls, -1);
        break;
    case NavigationMove::Right:
        if (!StepSlider(1))
            Step(m_Controls, 1);
        break;
    case NavigationMove::None:
        break;
    }
    // Runs after the move, so when both come in one frame the confirm acts on the newly selected
    // control.
    if (submit)
        Confirm();
}

void PanelNavigator::Select(SceneObject* control) {
    if (control == m_Selected.Get())
        return;
    // The old control must be restored before m_SelectedScale is overwritten below, as that one
    // field holds the scale of whichever control is selected.
    if (SceneObject* old = m_Selected.Get())
        old->GetTransform()->SetLocalScale(m_SelectedScale);
    m_Selected.Reset(control);
    if (!control)
        return;
    m_SelectedScale = control->GetTransform()->LocalScale();
    control->GetTransform()->SetLocalScale(m_SelectedScale * SELECTED_SCALE);
}

void PanelNavigator::Step(const std::vector<SceneObject*>& controls, int by) {
    const auto count = static_cast<int>(controls.size());
    const auto at =
        static_cast<int>(std::find(controls.begin(), controls.end(), m_Selected.Get()) - controls.begin());
    // Adding count before the second remainder keeps the index from going negative: with 3
    // controls, at 0 and by -1, -1 % 3 is -1, plus 3 is 2, the last one. The list must not be
    // empty, which Update checks first.
    Select(controls[static_cast<size_t>(((at + by) % count + count) % count)]);
}

bool PanelNavigator::StepSlider(int direction) {
    Slider* slider = m_Selected ? m_Selected->GetComponent<Slider>() : nullptr;
    if (!slider)
        return false;
    // A range of 0 to 4 with a fraction of 0.1 gives 0.4, which rounds to 0 for whole numbers and
    // is raised to 1, so the slider still moves.
    float step = (slider->MaxValue() - slider->MinValue()) * m_SliderStep;
    if (slider->WholeNumbers())
        step = std::max(1.0f, std::round(step));
    slider->SetValue(slider->Value() + step * static_cast<float>(direction));
    // True even when the value is already at its end, so left and right do not leave a slider.
    return true;
}

void PanelNavigator::Confirm() {
    SceneObject* control = m_Selected.Get();
    // Sliders are left out because a pointer press sets their value from its position, and a press
    // at the centre would change it.
    if (!control || control->GetComponent<Slider>())
        return;
    // A press lifted over the control, as a finger gives it.
    PointerEventData data;
    data.fingerId = NAVIGATION_FINGER_ID;
    if (auto* rect = dynamic_cast<RectTransform*>(control->GetTransform()))
        data.position = rect->ScreenRect().center();
    data.pressPosition = data.position;
    data.hit = control;
    data.press = control;
    data.eligibleForClick = true;
    // The handlers may hide the panel (and this navigator with it): the control stays alive.
    Ref<SceneObject> keep(control);
    EventSystem::Execute<IPointerDownHandler>(control,
                                              [&data](IPointerDownHandler& h) { h.OnPointerDown(data); });
    if (keep)
        EventSystem::Execute<IPointerUpHandler>(control,
                                                [&data](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (keep)
        EventSystem::Execute<IPointerClickHandler>(
            control, [&data](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

} // namespace Engine::UI
