#pragma once
// The on-screen debug panel. Code adds rows of widgets to it at run time (spaces, buttons,
// toggles, whole-number and real sliders), each bound to the caller's callbacks, optionally inside
// horizontal, vertical or grid layout groups; the menu itself knows nothing of the game. Widgets
// are made from the templates of its DebugParam and go under the current parent, which starts at
// the top transform and follows the Begin/End calls of the groups.
#include "Debugs/DebugButton.h"
#include "Debugs/DebugFloatSlider.h"
#include "Debugs/DebugIntSlider.h"
#include "Debugs/DebugParam.h"
#include "Debugs/DebugToggle.h"
#include "Libraries/Singletons/SingletonBehaviour.h"
#include "engine/core/Action.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <functional>
#include <memory>
#include <string>

namespace Debugs {

class DebugMenu : public Libraries::Singletons::SingletonBehaviour<DebugMenu> {
    ENGINE_COMPONENT(DebugMenu)
public:
    bool IsOpen() const { return m_IsOpen; }
    // Raised with the new open flag.
    Engine::Signal<bool>& OnChangedOpenAction() { return m_OnChangedOpenAction; }
    // Opens or closes: the background shows and takes touches only while open. The new flag.
    bool ToggleOpen();

    // Each Add returns the new widget, or null (with an error line) when its template is missing.
    Engine::UI::LayoutElement* AddSpace();
    DebugButton* AddButton(const std::string& title, std::function<void()> onClick);
    DebugToggle* AddToggle(const std::string& title, std::function<bool()> getter,
                           std::function<void(bool)> setter);
    DebugIntSlider* AddIntSlider(const std::string& title, std::function<int()> getter,
                                 std::function<void(int)> setter, int min, int max);
    DebugFloatSlider* AddFloatSlider(const std::string& title, std::function<float()> getter,
                                     std::function<void(float)> setter, float min, float max);
    // Adds the group and puts the following widgets into it, until EndLayoutGroup.
    Engine::UI::HorizontalLayoutGroup* BeginHorizontalLayoutGroup();
    Engine::UI::VerticalLayoutGroup* BeginVerticalLayoutGroup();
    Engine::UI::GridLayoutGroup* BeginGridLayoutGroup();
    // Back to the group's parent; at the top a warning, and the current parent stays.
    void EndLayoutGroup();

    Engine::Transform* TopTransform() const { return m_TopTransform.Get(); }
    // Where the next widget goes.
    Engine::Transform* CurrParent() const;

protected:
    void Awake() override;

private:
    // An instance of the kind's template under the current parent, and its component T.
    template <typename T> T* CreateUI(DebugParam::UIType type);

    std::shared_ptr<DebugParam> m_DebugParam;
    Engine::Ref<Engine::UI::CanvasGroup> m_BgCanvasGroup;
    Engine::Ref<Engine::Transform> m_TopTransform;
    Engine::Ref<Engine::Transform> m_CurrParent;
    bool m_IsOpen = false;
    Engine::Action<bool> m_OnChangedOpenAction;
};

} // namespace Debugs
