/*
 * Loops a drag animation until the player character has left its starting point. Start decides
 * from the save whether the hint shows and records the positions that Update works from. While it
 * shows, Update watches the character, adds a stocked field to the camera's targets as soon as
 * there is one, and moves the hand. Hide takes that target out again and switches the root off;
 * only Start can turn the hint on.
 */
#include "Games/Scenes/MainGame/UIs/FirstRunHint.h"

#include "Games/Saves/SaveDataManager.h"
#include "Games/Scenes/MainGame/Cameras/CameraTargetGroupManager.h"
#include "Games/Scenes/MainGame/Objects/BlockCreateField.h"
#include "Games/Scenes/MainGame/Players/PlayerMover.h"
#include "Games/Scenes/MainGame/UIs/ScreenPlacement.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace Games::Scenes::MainGame::UIs {

ENGINE_REGISTER_COMPONENT(FirstRunHint) {
    fields.Add("m_Hand", &FirstRunHint::m_Hand);
    fields.Add("m_Root", &FirstRunHint::m_Root);
}

bool FirstRunHint::IsFreshSave(const Saves::SaveData& save) {
    if (save.clear_count != 0)
        return false;
    // A save without object data passes as fresh, and so does one whose entries all have nothing
    // paid.
    if (save.object_data)
        for (const Saves::SaveData::ObjectData& entry : *save.object_data)
            if (entry.paid_block_num > 0)
                return false;
    return true;
}

void FirstRunHint::Start() {
    const Saves::SaveDataManager* saves = Saves::SaveDataManager::Instance();
    const Saves::SaveData* save = saves ? saves->SaveData() : nullptr;
    Players::PlayerMover* player = Engine::World::Current().FindObjectOfType<Players::PlayerMover>();
    m_Showing = save && player && IsFreshSave(*save);
    if (player) {
        m_PlayerStart = player->GetTransform()->Position();
        m_Player.Reset(player);
    }
    if (m_Hand)
        m_HandStart = m_Hand->AnchoredPosition();
    if (const Engine::UI::RectTransform* root = RootRect())
        m_RootPosition = root->AnchoredPosition();
    // The root may be active in the scene, so it has to be switched off even when the hint never
    // showed.
    if (!m_Showing)
        Hide();
}

void FirstRunHint::FrameStockedField() {
    const Players::PlayerMover* player = m_Player.Get();
    Cameras::CameraTargetGroupManager* camera = Cameras::CameraTargetGroupManager::Instance();
    if (!player || !camera)
        return;
    Engine::Transform* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (Objects::BlockCreateField* field :
         Engine::World::Current().FindObjectsOfType<Objects::BlockCreateField>()) {
        if (field->CreatedBlockCount() <= 0)
            continue;
        // Measured from where the character started, not from where it stands now.
        const float d = glm::distance(field->GetTransform()->Position(), m_PlayerStart);
        if (!nearest || d < nearestDistance) {
            nearest = field->GetTransform();
            nearestDistance = d;
        }
    }
    // With no stocked field yet, m_FramedField stays empty and Update searches again on the next
    // frame.
    if (!nearest)
        return;
    camera->AddGroupTarget(nearest, FIELD_WEIGHT, FIELD_RADIUS);
    // Remembering the field stops Update from adding it a second time and tells Hide which target
    // to remove.
    m_FramedField.Reset(nearest);
}

void FirstRunHint::Update() {
    if (!m_Showing)
        return;
    const Players::PlayerMover* player = m_Player.Get();
    // The straight-line distance from the start counts, not the path walked. Losing the player
    // also ends the hint, as there is nothing left to measure.
    if (!player || glm::distance(player->GetTransform()->Position(), m_PlayerStart) > MOVED_DISTANCE) {
        Hide();
        return;
    }
    // The fields lay out their blocks once the stage has started: the first stocked one is framed.
    if (!m_FramedField)
        FrameStockedField();
    // Sized for the phone screen that fits the window: a wide window does not blow it up.
    if (Engine::UI::RectTransform* root = RootRect())
        ScreenPlacement::FitToPhone(*root, m_RootPosition);
    // Real time: the hint also plays while the stage still fades in.
    m_Time += Engine::Time::UnscaledDeltaTime();
    // A cycle lasts 1.6 + 0.6 = 2.2 seconds, so t runs from 0 to about 1.375 and the hand rests at
    // the stroke's end from 1 on. At 0.8 seconds t is 0.5 and eased is 0.5, which puts the hand
    // (28, 80) from its start.
    const float cycle = DRAG_SECONDS + 0.6f;
    const float t = std::fmod(m_Time, cycle) / DRAG_SECONDS;
    const float eased = t >= 1.0f ? 1.0f : 0.5f - 0.5f * std::cos(t * 3.14159265f);
    // Up and a little to the side, as a thumb drags.
    if (m_Hand)
        m_Hand->SetAnchoredPosition(m_HandStart + Engine::Vector2(0.35f, 1.0f) * DRAG_PIXELS * eased);
}

Engine::UI::RectTransform* FirstRunHint::RootRect() const {
    Engine::SceneObject* root = m_Root.Get();
    return root ? root->GetComponent<Engine::UI::RectTransform>() : nullptr;
}

void FirstRunHint::Hide() {
    m_Showing = false;
    // Either may be missing, as when Start hides the hint before a field was framed; there is then
    // no target to remove.
    if (Engine::Transform* field = m_FramedField.Get())
        if (Cameras::CameraTargetGroupManager* camera = Cameras::CameraTargetGroupManager::Instance())
            camera->RemoveGroupTarget(field);
    m_FramedField.Reset(nullptr);
    if (Engine::SceneObject* root = m_Root.Get())
        root->SetActive(false);
}

} // namespace Games::Scenes::MainGame::UIs
