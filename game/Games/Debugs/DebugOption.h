#pragma once
// The game's page of the debug menu, built at its first frame: a row with the "Debug Menu" button
// (opens and closes the menu) and the "Hide menu button" switch, and the options, shown only while
// the menu is open: reload the scene, the basket capacity, the time scale, the production rate and
// capacity of any object table entry, and erasing the save data.
#include "Debugs/DebugIntSlider.h"
#include "Debugs/DebugToggle.h"
#include "Games/DataTables/ObjectTable.h"
#include "Games/Scenes/MainGame/Players/BackBasketParam.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"

#include <memory>

namespace Games::Debugs {

class DebugOption : public Engine::Behaviour {
    ENGINE_COMPONENT(DebugOption)
public:
    static constexpr int MAX_BLOCK_MAX = 100000;
    static constexpr float TIME_SCALE_MIN = 1.0f;
    static constexpr float TIME_SCALE_MAX = 10.0f;
    static constexpr int OBJECT_VALUE_MAX = 10000;

    // Null until the first frame.
    Engine::SceneObject* Content() const { return m_Content.Get(); }
    Engine::UI::LayoutElement* HideDebugMenuSpace() const { return m_HideDebugMenuSpace.Get(); }
    ::Debugs::DebugToggle* HideDebugMenuToggle() const { return m_HideDebugMenuToggle.Get(); }
    // Index of the selected object table entry.
    int ObjIndex() const { return m_ObjIndex; }

protected:
    void Start() override;

private:
    void CreateMenuButtonRow();
    void CreateOptions();
    void CreateObjectSliders();
    void OnClickDebugMenuButton();
    void OnClickResetSaveDataButton();
    static void ReloadScene();

    // The selected entry, or null when the table has none.
    DataTables::ObjectTable::Data* SelectedData() const;
    void SelectObject(int index);
    void InitObjectSliders();

    std::shared_ptr<Scenes::MainGame::Players::BackBasketParam> m_BackBasketParam;
    Engine::Ref<Engine::UI::LayoutElement> m_HideDebugMenuSpace;
    Engine::Ref<::Debugs::DebugToggle> m_HideDebugMenuToggle;
    Engine::Ref<Engine::SceneObject> m_Content;

    Engine::Ref<Engine::UI::CanvasGroup> m_DebugMenuButtonGroup;
    Engine::Ref<::Debugs::DebugIntSlider> m_ObjIdSlider;
    Engine::Ref<::Debugs::DebugIntSlider> m_BlockSlider;
    Engine::Ref<::Debugs::DebugIntSlider> m_CapacitySlider;
    int m_ObjIndex = 0;
};

} // namespace Games::Debugs
