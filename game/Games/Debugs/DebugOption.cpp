/*
 * Builds the developer controls inside the shared DebugMenu and ties them to the game's live data.
 * Start lays out a row with the menu button, then a content group with the options, which is shown
 * only while the menu is open. The object sliders work on one row of ObjectTable: the index slider
 * sets m_ObjIndex, and the others find the row through it at each call. Callbacks that need this
 * component hold a Ref and test it first, so a call after it is gone does nothing.
 */
#include "Games/Debugs/DebugOption.h"

#include "Debugs/DebugMenu.h"
#include "Games/Saves/SaveDataManager.h"
#include "Games/Scenes/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace Games::Debugs {

using DataTables::ObjectTable;
using ::Debugs::DebugMenu;

// All but m_BackBasketParam are replaced by the objects made while the menu is built.
ENGINE_REGISTER_COMPONENT(DebugOption) {
    fields.Add("m_BackBasketParam", &DebugOption::m_BackBasketParam);
    fields.Add("m_HideDebugMenuSpace", &DebugOption::m_HideDebugMenuSpace);
    fields.Add("m_HideDebugMenuToggle", &DebugOption::m_HideDebugMenuToggle);
    fields.Add("m_Content", &DebugOption::m_Content);
}

void DebugOption::Start() {
    if (!DebugMenu::Instance()) {
        Engine::Log::Error("DebugOption on '{}': there is no DebugMenu; the debug options are not built",
                           GetSceneObject()->Name());
        return;
    }
    // The button row is closed before the content group is opened. Inside that group it would be
    // hidden along with the options, and the menu could not be opened again.
    CreateMenuButtonRow();
    CreateOptions();
}

void DebugOption::CreateMenuButtonRow() {
    DebugMenu& menu = *DebugMenu::Instance();
    Engine::Ref<DebugOption> self(this);
    menu.BeginHorizontalLayoutGroup();
    if (::Debugs::DebugButton* button = menu.AddButton("Debug Menu", [self] {
            if (self)
                self->OnClickDebugMenuButton();
        })) {
        // Its alpha hides the button, which still takes taps.
        m_DebugMenuButtonGroup.Reset(button->GetSceneObject()->AddComponent<Engine::UI::CanvasGroup>());
    }
    // The space and the toggle take turns: the space is active while the menu is closed, the
    // toggle while it is open.
    m_HideDebugMenuSpace.Reset(menu.AddSpace());
    // The toggle's callbacks need only the group, so they hold their own Ref to it. If the button
    // could not be made, the toggle reads as off and changes nothing.
    Engine::Ref<Engine::UI::CanvasGroup> group = m_DebugMenuButtonGroup;
    m_HideDebugMenuToggle.Reset(menu.AddToggle(
        "Hide menu button", [group] { return group && group->Alpha() <= 0.0f; },
        [group](bool hide) {
            if (group)
                group->SetAlpha(hide ? 0.0f : 1.0f);
        }));
    // Matches the closed menu, as OnClickDebugMenuButton changes these objects only on a tap.
    if (m_HideDebugMenuToggle)
        m_HideDebugMenuToggle->GetSceneObject()->SetActive(false);
    menu.EndLayoutGroup();
}

void DebugOption::CreateOptions() {
    DebugMenu& menu = *DebugMenu::Instance();
    Engine::Ref<DebugOption> self(this);
    Engine::UI::VerticalLayoutGroup* content = menu.BeginVerticalLayoutGroup();
    if (!content) {
        Engine::Log::Error(
            "DebugOption on '{}': the options group could not be made; the options are left out",
            GetSceneObject()->Name());
        return;
    }
    m_Content.Reset(content->GetSceneObject());

    menu.AddButton("Reload scene (Experimental)", &DebugOption::ReloadScene);
    menu.AddSpace();
    // The callbacks share ownership of the param, so it stays alive for as long as the slider
    // keeps them.
    if (std::shared_ptr<Scenes::MainGame::Players::BackBasketParam> param = m_BackBasketParam) {
        menu.AddIntSlider(
            "Max block", [param] { return param->MaxBlockNum(); },
            [param](int value) { param->SetMaxBlockNum(value); }, 0, MAX_BLOCK_MAX);
    } else {
        Engine::Log::Error("DebugOption on '{}': m_BackBasketParam is not set; \"Max block\" is left out",
                           GetSceneObject()->Name());
    }
    menu.AddSpace();
    menu.AddFloatSlider(
        "Time Scale", [] { return Engine::Time::BaseTimeScale(); },
        [](float value) { Engine::Time::SetTimeScale(value); }, TIME_SCALE_MIN, TIME_SCALE_MAX);
    menu.AddSpace();
    CreateObjectSliders();
    menu.AddSpace();
    menu.AddButton("Reset save data", [self] {
        if (self)
            self->OnClickResetSaveDataButton();
    });
    menu.EndLayoutGroup();
    // Hidden once it is filled; the first tap that opens the menu shows it.
    m_Content->SetActive(false);
}

void DebugOption::CreateObjectSliders() {
    ObjectTable* table = ObjectTable::Instance();
    std::vector<ObjectTable::Data>* elements = table ? table->Elements() : nullptr;
    // Checked before any group is opened, so leaving here keeps the begin and end calls paired. It
    // also makes the access to entry 0 and the upper index limit below valid: 12 entries give a
    // range of 0 to 11.
    if (!elements || elements->empty()) {
        Engine::Log::Error("DebugOption: the object table is not loaded or has no entries; the object entry "
                           "sliders are left out");
        return;
    }
    DebugMenu& menu = *DebugMenu::Instance();
    Engine::Ref<DebugOption> self(this);
    m_ObjIndex = 0;
    const int id = (*elements)[0].Id;

    menu.BeginHorizontalLayoutGroup();
    menu.AddIntSlider(
        "Obj idx", [self] { return self ? self->m_ObjIndex : 0; },
        [self](int index) {
            if (self)
                self->SelectObject(index);
        },
        0, static_cast<int>(elements->size()) - 1);
    // Display only: there is no setter, and the range holds just the one id.
    m_ObjIdSlider.Reset(menu.AddIntSlider(
        "Obj id", [self] { return self && self->SelectedData() ? self->SelectedData()->Id : 0; }, nullptr, id,
        id));
    menu.EndLayoutGroup();

    menu.BeginHorizontalLayoutGroup();
    // Made without callbacks at first, because InitObjectSliders binds them at the end and again
    // after each selection.
    m_BlockSlider.Reset(menu.AddIntSlider("Block/s", nullptr, nullptr, 0, OBJECT_VALUE_MAX));
    m_CapacitySlider.Reset(menu.AddIntSlider("Capacity", nullptr, nullptr, 0, OBJECT_VALUE_MAX));
    menu.EndLayoutGroup();
    InitObjectSliders();
}

// Looks the row up afresh each time, because ReplaceRows can swap the list and leave a kept
// pointer dangling. If index 9 is selected and the list shrinks to 6 rows, this gives null; the
// sliders then read 0 and drop what is set.
ObjectTable::Data* DebugOption::SelectedData() const {
    ObjectTable* table = ObjectTable::Instance();
    std::vector<ObjectTable::Data>* elements = table ? table->Elements() : nullptr;
    if (!elements || m_ObjIndex < 0 || m_ObjIndex >= static_cast<int>(elements->size()))
        return nullptr;
    return &(*elements)[static_cast<size_t>(m_ObjIndex)];
}

void DebugOption::SelectObject(int index) {
    m_ObjIndex = index;
    InitObjectSliders();
}

// Runs again for each selection, mainly because the id slider's range must move with it: going
// from id 1 to id 7 changes it from 1..1 to 7..7. The setters write into the table's own row, so a
// new value lasts until the rows are replaced. Without a selected row the sliders keep their last
// setup.
void DebugOption::InitObjectSliders() {
    const ObjectTable::Data* data = SelectedData();
    if (!data)
        return;
    Engine::Ref<DebugOption> self(this);
    // Each call reads and writes the entry selected at that moment.
    auto selected = [self]() -> ObjectTable::Data* { return self ? self->SelectedData() : nullptr; };
    if (m_ObjIdSlider)
        m_ObjIdSlider->Init(
            "Obj id", [selected] { return selected() ? selected()->Id : 0; }, nullptr, data->Id, data->Id);
    if (m_BlockSlider)
        m_BlockSlider->Init(
            "Block/s", [selected] { return selected() ? selected()->Production : 0; },
            [selected](int value) {
                if (ObjectTable::Data* d = selected())
                    d->Production = value;
            },
            0, OBJECT_VALUE_MAX);
    if (m_CapacitySlider)
        m_CapacitySlider->Init(
            "Capacity", [selected] { return selected() ? selected()->ProductionLimit : 0; },
            [selected](int value) {
                if (ObjectTable::Data* d = selected())
                    d->ProductionLimit = value;
            },
            0, OBJECT_VALUE_MAX);
}

void DebugOption::OnClickDebugMenuButton() {
    DebugMenu* menu = DebugMenu::Instance();
    if (!menu)
        return;
    // The state after the toggle decides all three objects, so they follow the menu itself and not
    // a flag kept here.
    const bool open = menu->ToggleOpen();
    if (m_HideDebugMenuSpace)
        m_HideDebugMenuSpace->GetSceneObject()->SetActive(!open);
    if (m_HideDebugMenuToggle)
        m_HideDebugMenuToggle->GetSceneObject()->SetActive(open);
    if (m_Content)
        m_Content->SetActive(open);
}

void DebugOption::ReloadScene() {
    if (Scenes::SceneManager* scenes = Scenes::SceneManager::Instance())
        scenes->Reload();
    else
        Engine::Log::Error("DebugOption: there is no SceneManager; the scene is not reloaded");
}

void DebugOption::OnClickResetSaveDataButton() {
    Saves::SaveDataManager* saves = Saves::SaveDataManager::Instance();
    if (!saves) {
        Engine::Log::Error("DebugOption: there is no SaveDataManager; the save data is not reset");
        return;
    }
    // The order matters: the reset progress is saved before the reload is asked for. Without a
    // save manager the function has already returned, so the scene is not reloaded either.
    saves->ResetSaveData(true);
    saves->SaveCurrentProgressAtOnce();
    ReloadScene();
}

} // namespace Games::Debugs
