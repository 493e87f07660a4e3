/*
 * Builds the debug panel at run time and tracks where its next widget goes. The Add and Begin
 * calls go through CreateUI, which looks up the kind's template in the DebugParam, instantiates it
 * under the current parent and hands back the component found on its root; an Add call with
 * callbacks then binds them through Init. Begin moves the current parent into the new group and
 * EndLayoutGroup moves it one transform up, so calls nest like brackets. Opening and closing only
 * changes the background's canvas group and tells the listeners.
 */
#include "Debugs/DebugMenu.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Template.h"

namespace Debugs {

using UIType = DebugParam::UIType;

ENGINE_REGISTER_COMPONENT(DebugMenu) {
    fields.Base<SingletonBehaviour<DebugMenu>>();
    fields.Add("m_DebugParam", &DebugMenu::m_DebugParam);
    fields.Add("m_BgCanvasGroup", &DebugMenu::m_BgCanvasGroup);
    fields.Add("m_TopTransform", &DebugMenu::m_TopTransform);
}

void DebugMenu::Awake() {
    SingletonBehaviour<DebugMenu>::Awake();
    if (!m_TopTransform)
        Engine::Log::Error("DebugMenu on '{}': m_TopTransform is not set; widgets go under the menu itself",
                           GetSceneObject()->Name());
    m_CurrParent = m_TopTransform;
    // Closed at the start, whatever the template says.
    if (Engine::UI::CanvasGroup* bg = m_BgCanvasGroup.Get()) {
        bg->SetAlpha(m_IsOpen ? 1.0f : 0.0f);
        bg->SetBlocksRaycasts(m_IsOpen);
    }
}

// Falls back from the current group to the top transform and then to the menu's own, so CreateUI
// has a parent even when no reference is set.
Engine::Transform* DebugMenu::CurrParent() const {
    if (Engine::Transform* curr = m_CurrParent.Get())
        return curr;
    if (Engine::Transform* top = m_TopTransform.Get())
        return top;
    return GetTransform();
}

bool DebugMenu::ToggleOpen() {
    m_IsOpen = !m_IsOpen;
    if (Engine::UI::CanvasGroup* bg = m_BgCanvasGroup.Get()) {
        bg->SetAlpha(m_IsOpen ? 1.0f : 0.0f);
        bg->SetBlocksRaycasts(m_IsOpen);
    }
    // Raised after the flag and the background have changed, so a listener that reads IsOpen sees
    // the new state. It is raised without a background too.
    m_OnChangedOpenAction.Invoke(m_IsOpen);
    return m_IsOpen;
}

template <typename T> T* DebugMenu::CreateUI(UIType type) {
    if (!m_DebugParam) {
        Engine::Log::Error("DebugMenu on '{}': m_DebugParam is not set; no {} is added",
                           GetSceneObject()->Name(), DebugParam::UITypeName(type));
        return nullptr;
    }
    const DebugParam::UIData* data = m_DebugParam->GetUIData(type);
    // GetUIData has already logged the bad index, so this exit adds no line of its own.
    if (!data)
        return nullptr;
    if (!data->Template()) {
        Engine::Log::Error("{}: the entry of UIType[{}] has no template; nothing is added",
                           m_DebugParam->AssetPath(), DebugParam::UITypeName(type));
        return nullptr;
    }
    Engine::SceneObject* object = Engine::Instantiate(*data->Template(), CurrParent(), false);
    if (!object)
        return nullptr;
    T* component = object->GetComponent<T>();
    if (!component) {
        Engine::Log::Error("{}: the template of UIType[{}] ('{}') lacks the widget's component on its root; "
                           "nothing is added",
                           m_DebugParam->AssetPath(), DebugParam::UITypeName(type), data->Template()->Path());
        // The instance already sits under the current parent, so it is destroyed rather than left
        // there as a row nobody can reach. The null component is then returned.
        Engine::World::Current().Destroy(object);
    }
    return component;
}

Engine::UI::LayoutElement* DebugMenu::AddSpace() {
    return CreateUI<Engine::UI::LayoutElement>(UIType::Space);
}

// The callback moves into the widget only when one was made; otherwise it is dropped with the
// parameter. The other Add calls work the same way.
DebugButton* DebugMenu::AddButton(const std::string& title, std::function<void()> onClick) {
    DebugButton* button = CreateUI<DebugButton>(UIType::Button);
    if (button)
        button->Init(title, std::move(onClick));
    return button;
}

DebugToggle* DebugMenu::AddToggle(const std::string& title, std::function<bool()> getter,
                                  std::function<void(bool)> setter) {
    DebugToggle* toggle = CreateUI<DebugToggle>(UIType::Toggle);
    if (toggle)
        toggle->Init(title, std::move(getter), std::move(setter));
    return toggle;
}

DebugIntSlider* DebugMenu::AddIntSlider(const std::string& title, std::function<int()> getter,
                                        std::function<void(int)> setter, int min, int max) {
    DebugIntSlider* slider = CreateUI<DebugIntSlider>(UIType::IntSlider);
    if (slider)
        slider->Init(title, std::move(getter), std::move(setter), min, max);
    return slider;
}

DebugFloatSlider* DebugMenu::AddFloatSlider(const std::string& title, std::function<float()> getter,
                                            std::function<void(float)> setter, float min, float max) {
    DebugFloatSlider* slider = CreateUI<DebugFloatSlider>(UIType::FloatSlider);
    if (slider)
        slider->Init(title, std::move(getter), std::move(setter), min, max);
    return slider;
}

// The parent moves only when the group was made. After a null result the next widgets stay at the
// current level and no EndLayoutGroup is due, as it would close an outer group instead.
Engine::UI::HorizontalLayoutGroup* DebugMenu::BeginHorizontalLayoutGroup() {
    Engine::UI::HorizontalLayoutGroup* group =
        CreateUI<Engine::UI::HorizontalLayoutGroup>(UIType::HorizontalLayoutGroup);
    if (group)
        m_CurrParent.Reset(group->GetTransform());
    return group;
}

Engine::UI::VerticalLayoutGroup* DebugMenu::BeginVerticalLayoutGroup() {
    Engine::UI::VerticalLayoutGroup* group =
        CreateUI<Engine::UI::VerticalLayoutGroup>(UIType::VerticalLayoutGroup);
    if (group)
        m_CurrParent.Reset(group->GetTransform());
    return group;
}

Engine::UI::GridLayoutGroup* DebugMenu::BeginGridLayoutGroup() {
    Engine::UI::GridLayoutGroup* group = CreateUI<Engine::UI::GridLayoutGroup>(UIType::GridLayoutGroup);
    if (group)
        m_CurrParent.Reset(group->GetTransform());
    return group;
}

void DebugMenu::EndLayoutGroup() {
    Engine::Transform* curr = CurrParent();
    // Climbing past the top would put widgets outside the panel. With a vertical group inside a
    // horizontal one, the first call returns to the horizontal group, the second to the top, and a
    // third only warns.
    if (curr == m_TopTransform.Get() || curr == GetTransform() || !curr->Parent()) {
        Engine::Log::Warning("これ以上階層を上がれません. (the debug menu is at its top level already)");
        return;
    }
    m_CurrParent.Reset(curr->Parent());
}

} // namespace Debugs
