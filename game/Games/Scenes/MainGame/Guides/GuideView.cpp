/*
 * Recomputes the guide's target from the scene in each LateUpdate and then places two pointers for
 * it. Refresh turns stage objects, the reset spot and the basket into plain data for GuideChooser
 * and stores the chosen place as the target. LateUpdate decides whether anything shows, moves the
 * marker in the world, and leaves the edge arrow to PlaceEdgeArrow, which projects the target to
 * pixels and uses EdgePoint to find the spot on the border.
 */
#include "Games/Scenes/MainGame/Guides/GuideView.h"

#include "Games/Scenes/MainGame/MainGameStateManager.h"
#include "Games/Scenes/MainGame/Objects/StageObject.h"
#include "Games/Scenes/MainGame/Objects/StageObjectManager.h"
#include "Games/Scenes/MainGame/Objects/StageResetField.h"
#include "Games/Scenes/MainGame/Players/BackBasket.h"
#include "Games/Scenes/MainGame/UIs/ScreenPlacement.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace Games::Scenes::MainGame::Guides {

ENGINE_REGISTER_COMPONENT(GuideView) {
    fields.Add("m_Flow", &GuideView::m_Flow);
    fields.Add("m_BackBasket", &GuideView::m_BackBasket);
    fields.Add("m_StageObjectManager", &GuideView::m_StageObjectManager);
    fields.Add("m_StageResetField", &GuideView::m_StageResetField);
    fields.Add("m_Marker", &GuideView::m_Marker);
    fields.Add("m_EdgeArrow", &GuideView::m_EdgeArrow);
}

void GuideView::Refresh() {
    using Objects::StageObject;
    // Cleared before the early return, so a missing manager or basket leaves no target instead of
    // last frame's.
    m_Target.reset();
    const Objects::StageObjectManager* manager = m_StageObjectManager.Get();
    const Players::BackBasket* basket = m_BackBasket.Get();
    if (!manager || !basket)
        return;
    m_Places.clear();
    // An empty stage does not count as completed, so the reset spot is not offered before objects
    // exist.
    bool allCompleted = !manager->StageObjects().empty();
    for (const Engine::Ref<StageObject>& ref : manager->StageObjects()) {
        const StageObject* object = ref.Get();
        const Objects::ObjectData* data = object ? object->ObjectData() : nullptr;
        if (!data)
            continue;
        allCompleted = allCompleted && data->State() == StageObject::ObjectState::Completed;
        GuideChooser::Place place;
        place.objectId = object->ObjectId();
        // An object adds at most one place: its production field once completed, or its payment
        // field while opened. In another state, or without the matching field, it adds none,
        // though it still counts in the completion test.
        if (data->State() == StageObject::ObjectState::Completed && object->CreateField()) {
            place.kind = GuideChooser::Kind::Production;
            place.position = object->CreateField()->GetTransform()->Position();
            place.lyingBlocks = data->CreatedBlockNum();
            m_Places.push_back(place);
        } else if (data->State() == StageObject::ObjectState::Opened && object->PaymentField()) {
            place.kind = GuideChooser::Kind::Payment;
            place.position = object->PaymentField()->GetTransform()->Position();
            place.remaining = data->NeedBlockNum() - data->PaidBlockNum();
            m_Places.push_back(place);
        }
    }
    if (const Objects::StageResetField* reset = m_StageResetField.Get();
        reset && allCompleted && reset->IsShown()) {
        GuideChooser::Place place;
        place.kind = GuideChooser::Kind::Reset;
        place.position = reset->GetTransform()->Position();
        m_Places.push_back(place);
    }
    GuideChooser::Player player;
    player.position = basket->GetTransform()->Position();
    // Kept for the arrival test in LateUpdate, so that it measures from the same position the
    // choice was made with.
    m_PlayerPosition = player.position;
    player.canCollect = basket->CanCollect();
    player.carried = basket->HaveBlockNum();
    player.carriedBlocks = basket->RealHaveBlockNum();
    if (std::optional<std::size_t> chosen = GuideChooser::Choose(m_Places, player)) {
        const GuideChooser::Place& place = m_Places[*chosen];
        m_Target = Target{place.objectId, place.kind, place.position};
    }
}

void GuideView::LateUpdate() {
    Refresh();
    const MainGameStateManager* flow = m_Flow.Get();
    // Height is ignored: a target 1.2 away in x and 0.5 in z is 1.3 off, within 1.5, and counts as
    // reached.
    const bool arrived = m_Target && glm::length(Engine::Vector2(m_Target->position.x - m_PlayerPosition.x,
                                                                 m_Target->position.z - m_PlayerPosition.z)) <
                                         ARRIVED_DISTANCE;
    // Without a flow reference, play counts as begun.
    m_Hidden = !m_Target || arrived || (flow && !flow->IsPlaying()) ||
               UIs::ScreenPlacement::PresentationHoldsCamera();
    ShowMarker(!m_Hidden);
    if (m_Hidden) {
        ShowEdgeArrow(false);
        return;
    }
    // Unscaled time keeps the marker bobbing when game time is slowed or stopped. It advances only
    // while the guide shows; one bob takes about 1.57 seconds, between 2.95 and 3.45 above the
    // target.
    m_Time += Engine::Time::UnscaledDeltaTime();
    if (Engine::SceneObject* marker = m_Marker.Get())
        marker->GetTransform()->SetPosition(
            m_Target->position +
            Engine::Vector3(0.0f, MARKER_HEIGHT + MARKER_BOB * std::sin(m_Time * 4.0f), 0.0f));
    PlaceEdgeArrow(*m_Target);
}

void GuideView::PlaceEdgeArrow(const Target& target) {
    // Aims one unit above the target's position, so the on-screen test concerns that raised point.
    const std::optional<UIs::ScreenPlacement::Projection> seen =
        UIs::ScreenPlacement::Project(target.position + Engine::Vector3(0.0f, 1.0f, 0.0f));
    Engine::UI::RectTransform* arrow = m_EdgeArrow.Get();
    if (!seen || !arrow) {
        ShowEdgeArrow(false);
        return;
    }
    const Engine::Vector2 screen = seen->screen;
    // A point behind the eye can project to pixels within the screen, so the pixel range alone
    // does not prove it visible.
    const bool inside = seen->inFront && seen->pixel.x >= 0.0f && seen->pixel.y >= 0.0f &&
                        seen->pixel.x <= screen.x && seen->pixel.y <= screen.y;
    ShowEdgeArrow(!inside);
    if (inside)
        return;
    const Engine::Vector2 centre = screen * 0.5f;
    Engine::Vector2 direction = seen->pixel - centre;
    if (!seen->inFront)
        direction = -direction; // the projection of a point behind the eye is mirrored
    // A target projected almost onto the centre gives no usable direction; straight down stands in
    // for it.
    if (glm::length(direction) < 1e-3f)
        direction = Engine::Vector2(0.0f, -1.0f);
    // Kept off the edges and below the counter at the top, sized like on a phone.
    const float canvas = UIs::ScreenPlacement::ScaleOf(*arrow);
    const float phone = UIs::ScreenPlacement::PhoneScaleOf(*arrow);
    if (arrow->LocalScale() != Engine::Vector3(phone / canvas))
        arrow->SetLocalScale(Engine::Vector3(phone / canvas));
    const Engine::Vector2 low(EDGE_INSET * phone);
    // The side margins follow the phone scale and the top margin the canvas scale, so the two can
    // differ in pixels for equal insets.
    const Engine::Vector2 high = screen - Engine::Vector2(EDGE_INSET * phone, HUD_INSET * canvas);
    UIs::ScreenPlacement::PlaceAt(*arrow, EdgePoint(screen, direction, low, high));
    // The sprite points down; turn it to point along `direction`.
    const float degrees = std::atan2(direction.y, direction.x) * 57.2957795f + 90.0f;
    arrow->SetLocalEulerAngles(Engine::Vector3(0.0f, 0.0f, degrees));
}

Engine::Vector2 GuideView::EdgePoint(Engine::Vector2 screen, Engine::Vector2 direction, Engine::Vector2 low,
                                     Engine::Vector2 high) {
    const Engine::Vector2 centre = screen * 0.5f;
    // On a small screen the insets could push the box's sides past the centre. Keeping them at
    // least one pixel away from it on either side means the reach below is never negative.
    high = glm::max(high, centre + Engine::Vector2(1.0f));
    low = glm::min(low, centre - Engine::Vector2(1.0f));
    // Walk from the centre towards the target until the box's border is met.
    float reach = 1e30f;
    // The axis whose border is met first sets the reach. With centre (500, 1000), direction (400,
    // 300) and high (900, 1700), x gives 400/400 = 1 and y gives 700/300 = 2.33, so the arrow
    // stands at (900, 1300).
    for (int axis = 0; axis < 2; ++axis) {
        // An axis with almost no movement never meets its border, and dividing by it would blow
        // up.
        if (std::fabs(direction[axis]) < 1e-6f)
            continue;
        const float border = direction[axis] > 0.0f ? high[axis] : low[axis];
        reach = std::min(reach, (border - centre[axis]) / direction[axis]);
    }
    // If both axes were skipped there is no direction to follow, and the centre is returned.
    return reach < 1e30f ? centre + direction * reach : centre;
}

void GuideView::ShowMarker(bool show) {
    // SetActive is called only on a real change, since this runs every frame.
    if (Engine::SceneObject* marker = m_Marker.Get(); marker && marker->ActiveSelf() != show)
        marker->SetActive(show);
}

void GuideView::ShowEdgeArrow(bool show) {
    m_EdgeArrowShown = show;
    if (Engine::UI::RectTransform* arrow = m_EdgeArrow.Get())
        if (Engine::SceneObject* object = arrow->GetSceneObject(); object->ActiveSelf() != show)
            object->SetActive(show);
}

} // namespace Games::Scenes::MainGame::Guides
