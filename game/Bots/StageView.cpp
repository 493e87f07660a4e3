/*
 * Builds a per-frame snapshot of the stage from scene objects, labels and UI state. Scan does the
 * costly lookups and keeps references; Observe repeats it only while the play flow reference is
 * empty, then reads current values through those references. The field lists are rebuilt each
 * time, leaving out hidden fields and those whose reference is empty. ObserveBasket and
 * ObserveStartButton use the references from Scan, not the field lists. The getters return what
 * the latest Observe stored, so Observe has to run first in a frame.
 */
#include "Bots/StageView.h"

#include "Bots/LabelReader.h"
#include "Games/Buttons/ButtonController.h"
#include "Games/Scenes/MainGame/MainGameStateManager.h"
#include "Games/Scenes/MainGame/Objects/BlockCreateField.h"
#include "Games/Scenes/MainGame/Objects/BlockPaymentField.h"
#include "Games/Scenes/MainGame/Objects/StageObject.h"
#include "Games/Scenes/MainGame/Objects/StageObjectManager.h"
#include "Games/Scenes/MainGame/Objects/StageResetField.h"
#include "Games/Scenes/MainGame/Players/BackBasket.h"
#include "Games/Scenes/MainGame/Players/PlayerMover.h"
#include "Games/Scenes/MainGame/UIs/HaveBlockNumUI.h"
#include "Games/Scenes/MainGame/UIs/MainGameUI.h"
#include "Games/Scenes/MainGame/UIs/ReadyUI.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <limits>

namespace Bots {

namespace MainGame = Games::Scenes::MainGame;
using MainGame::Objects::BlockCreateField;
using MainGame::Objects::BlockPaymentField;
using MainGame::Objects::StageObject;

namespace {
// Without a play flow (another scene, or a stage still loading) the scene is searched again
// this often, not every frame.
constexpr int RESCAN_FRAMES = 30;
// A screen counts as shown from this opacity on.
constexpr float SHOWN_ALPHA = 0.5f;
} // namespace

// Height is ignored, and a point exactly on the border counts as inside. With a half size of 2, an
// inset of 0.5 lets the point be up to 1.5 from the centre on that axis, and an inset of -0.5 up
// to 2.5. An inset larger than the half size admits no point.
bool StageView::Area::Contains(const Engine::Vector3& point, float inset) const {
    return std::abs(point.x - center.x) <= halfSize.x - inset &&
           std::abs(point.z - center.z) <= halfSize.y - inset;
}

// Measured on the ground to the centre, not to the edge, so a point inside the area usually has a
// distance above 0 too.
float StageView::Area::Distance(const Engine::Vector3& point) const {
    const float dx = point.x - center.x;
    const float dz = point.z - center.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Turns a box in local space into a rectangle along the world axes. A turned box gets the
// rectangle around it, which is larger than the box: a 2 by 2 square turned 45 degrees about y
// yields half sizes of about 1.41, so Contains also accepts points just outside its real edges.
// Without a collider, a unit cube around the object's origin is used. The result is true in every
// case.
bool StageView::ReadArea(Engine::SceneObject& object, const Engine::BoxCollider* box, Area& out) {
    const Engine::Transform* t = object.GetTransform();
    const Engine::Vector3 c = box ? box->Center() : Engine::Vector3(0.0f);
    const Engine::Vector3 h = box ? box->Size() * 0.5f : Engine::Vector3(0.5f);
    // The box's bottom seen from above: the bounds of its four corners.
    float minX = std::numeric_limits<float>::max();
    // lowest() is the most negative float; min() would be the smallest positive one and spoil the
    // bounds at negative coordinates.
    float maxX = std::numeric_limits<float>::lowest();
    float minZ = minX;
    float maxZ = maxX;
    for (const float sx : {-1.0f, 1.0f})
        for (const float sz : {-1.0f, 1.0f}) {
            const Engine::Vector3 p =
                t->TransformPoint(Engine::Vector3(c.x + sx * h.x, c.y - h.y, c.z + sz * h.z));
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z);
            maxZ = std::max(maxZ, p.z);
        }
    const Engine::Vector3 bottom = t->TransformPoint(Engine::Vector3(c.x, c.y - h.y, c.z));
    out.center = Engine::Vector3((minX + maxX) * 0.5f, bottom.y, (minZ + maxZ) * 0.5f);
    out.halfSize = Engine::Vector2((maxX - minX) * 0.5f, (maxZ - minZ) * 0.5f);
    return true;
}

int StageView::OwnerId(const Engine::SceneObject& object) {
    const StageObject* owner = object.GetComponentInParent<StageObject>();
    return owner ? owner->ObjectId() : 0;
}

// Whether an object is active is tested in Observe, not here, so a field found now and shown later
// needs no new scan. The lists hold what this scan found until the next one.
void StageView::Scan() {
    Engine::World& world = Engine::World::Current();
    m_Flow.Reset(world.FindObjectOfType<MainGame::MainGameStateManager>(true));
    m_Manager.Reset(world.FindObjectOfType<MainGame::Objects::StageObjectManager>(true));
    m_ResetField.Reset(world.FindObjectOfType<MainGame::Objects::StageResetField>(true));

    m_Basket.Reset(world.FindObjectOfType<MainGame::Players::BackBasket>(true));
    MainGame::Players::PlayerMover* mover = world.FindObjectOfType<MainGame::Players::PlayerMover>(true);
    Engine::SceneObject* player = mover ? mover->GetSceneObject() : nullptr;
    // The basket's object serves as the character when no mover is found, so the basket has to be
    // looked up before this.
    if (!player && m_Basket)
        player = m_Basket->GetSceneObject();
    m_Player.Reset(player);

    // Cleared first because the UI branch below may not run, and references from an earlier scan
    // would otherwise remain.
    m_Counter.Reset();
    m_ReadyScreen.Reset();
    m_StartButton.Reset();
    if (MainGame::UIs::MainGameUI* ui = world.FindObjectOfType<MainGame::UIs::MainGameUI>(true)) {
        MainGame::UIs::GamePlayUI* play = ui->GamePlayUI();
        if (MainGame::UIs::HaveBlockNumUI* counter = play ? play->HaveBlockNumUI() : nullptr)
            m_Counter.Reset(counter->GetSceneObject()->GetComponentInChildren<Engine::UI::Text>(true));
        if (MainGame::UIs::ReadyUI* ready = ui->ReadyUI()) {
            m_ReadyScreen.Reset(ready->GetSceneObject());
            m_StartButton.Reset(
                ready->GetSceneObject()->GetComponentInChildren<Games::Buttons::ButtonController>(true));
        }
    }

    m_CreateSources.clear();
    for (BlockCreateField* field : world.FindObjectsOfType<BlockCreateField>(true)) {
        Engine::SceneObject& object = *field->GetSceneObject();
        m_CreateSources.push_back(
            {Engine::Ref<BlockCreateField>(field),
             Engine::Ref<Engine::BoxCollider>(object.GetComponent<Engine::BoxCollider>()),
             Engine::Ref<Engine::TextMesh>(object.GetComponentInChildren<Engine::TextMesh>(true)),
             OwnerId(object)});
    }
    m_PaymentSources.clear();
    for (BlockPaymentField* field : world.FindObjectsOfType<BlockPaymentField>(true)) {
        Engine::SceneObject& object = *field->GetSceneObject();
        m_PaymentSources.push_back(
            {Engine::Ref<BlockPaymentField>(field),
             Engine::Ref<Engine::BoxCollider>(object.GetComponent<Engine::BoxCollider>()),
             Engine::Ref<Engine::TextMesh>(object.GetComponentInChildren<Engine::TextMesh>(true)),
             OwnerId(object)});
    }
}

void StageView::Observe() {
    if (!Engine::World::HasCurrent())
        return;
    // The short-circuit lets the counter fall only while the flow is missing. It starts at 0, so
    // the first call scans at once; after a scan that finds no flow, the 30th call scans again.
    if (!m_Flow && --m_FramesToScan <= 0) {
        Scan();
        m_FramesToScan = RESCAN_FRAMES;
    }

    m_IsPlaying = m_Flow && m_Flow->IsPlaying();
    Engine::SceneObject* player = m_Player.Get();
    m_HasPlayer = player && player->ActiveInHierarchy();
    // Without an active character the last position stays, so it means something only together
    // with HasPlayer.
    if (m_HasPlayer)
        m_PlayerPosition = player->GetTransform()->Position();

    m_CreateFields.clear();
    for (const CreateSource& source : m_CreateSources) {
        BlockCreateField* field = source.field.Get();
        if (!field || !field->GetSceneObject()->ActiveInHierarchy())
            continue;
        Field seen;
        seen.object = field->GetSceneObject();
        seen.objectId = source.objectId;
        ReadArea(*seen.object, source.box.Get(), seen.area);
        seen.lying = field->CreatedBlockCount();
        if (const Engine::TextMesh* label = source.label.Get();
            !label || !LabelReader::ReadRate(label->Text(), seen.rate))
            seen.rate = 0;
        m_CreateFields.push_back(seen);
    }
    m_PaymentFields.clear();
    for (const PaymentSource& source : m_PaymentSources) {
        BlockPaymentField* field = source.field.Get();
        if (!field || !field->GetSceneObject()->ActiveInHierarchy())
            continue;
        Field seen;
        seen.object = field->GetSceneObject();
        seen.objectId = source.objectId;
        ReadArea(*seen.object, source.box.Get(), seen.area);
        const Engine::TextMesh* label = source.label.Get();
        // When the label cannot be read, paid and needed stay 0, so Remaining gives 0 although
        // Payable is true; `readable` tells this case from a field that is paid in full.
        seen.readable = label && LabelReader::ReadPaymentLabel(label->Text(), seen.paid, seen.needed);
        m_PaymentFields.push_back(seen);
    }

    // Cleared on each call, so that a hidden reset field makes ResetArea return null instead of an
    // earlier area.
    m_HasResetArea = false;
    m_ResetGauge = 0.0f;
    if (MainGame::Objects::StageResetField* reset = m_ResetField.Get();
        reset && reset->GetSceneObject()->ActiveInHierarchy()) {
        m_HasResetArea =
            ReadArea(*reset->GetSceneObject(), reset->GetComponent<Engine::BoxCollider>(), m_ResetArea);
        m_ResetGauge = reset->GaugeFill();
    }

    m_CompletedObjects = 0;
    m_TotalObjects = 0;
    if (const MainGame::Objects::StageObjectManager* manager = m_Manager.Get())
        for (const Engine::Ref<StageObject>& object : manager->StageObjects())
            if (object) {
                ++m_TotalObjects;
                m_CompletedObjects += object->CurrentState() == StageObject::ObjectState::Completed ? 1 : 0;
            }

    ObserveBasket();
    ObserveStartButton();
}

void StageView::ObserveBasket() {
    const MainGame::Players::BackBasket* basket = m_Basket.Get();
    const Engine::UI::Text* counter = m_Counter.Get();
    int have = 0;
    int capacity = 0;
    // The null test comes first because the later ones dereference the counter. A counter that is
    // hidden, faded below SHOWN_ALPHA or without a readable pair falls through to the basket's
    // stack.
    if (counter && counter->GetSceneObject()->ActiveInHierarchy() &&
        Engine::UI::CanvasGroup::AlphaInHierarchy(*counter->GetSceneObject()) >= SHOWN_ALPHA &&
        LabelReader::ReadCounter(counter->GetText(), have, capacity)) {
        // The colour can mark the basket full on its own: 8/10 in FULL_COLOR counts as full
        // although 8 is below 10.
        m_Carried = have;
        m_Capacity = capacity;
        // The counter turns red once one more block does not fit.
        m_BasketFull = have >= capacity || counter->GetColor() == MainGame::UIs::HaveBlockNumUI::FULL_COLOR;
        return;
    }
    m_Capacity = -1;
    m_Carried = basket ? static_cast<int>(basket->CarriedBlocks().size()) : 0;
    m_BasketFull = basket && !basket->CanCollect();
}

void StageView::ObserveStartButton() {
    // Cleared first, so each early return below leaves the button reported as not shown; the point
    // then keeps its earlier value and must not be used.
    m_StartButtonShown = false;
    const Engine::SceneObject* screen = m_ReadyScreen.Get();
    const Games::Buttons::ButtonController* button = m_StartButton.Get();
    if (!screen || !button || !screen->ActiveInHierarchy())
        return;
    const Engine::SceneObject& buttonObject = *button->GetSceneObject();
    if (!buttonObject.ActiveInHierarchy() ||
        Engine::UI::CanvasGroup::AlphaInHierarchy(buttonObject) < SHOWN_ALPHA)
        return;
    const auto* rect = dynamic_cast<const Engine::UI::RectTransform*>(buttonObject.GetTransform());
    if (!rect)
        return;
    const Engine::Vector2 point = rect->ScreenRect().center();
    // Only a button on top takes the tap: nothing may cover it, and its screen must take touches.
    const Engine::UI::Graphic* hit = Engine::UI::EventSystem::Current().Raycast(point);
    // A hit on a graphic parented below the button, such as a caption, counts as the button; a hit
    // elsewhere in the hierarchy means something else would take the tap.
    if (!hit || !hit->GetSceneObject()->GetTransform()->IsChildOf(buttonObject.GetTransform()))
        return;
    m_StartButtonShown = true;
    m_StartButtonPoint = point;
}

} // namespace Bots
