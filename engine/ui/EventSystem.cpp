/*
 * Update turns the frame's touches into calls on handler components, keeping one Pointer record
 * per finger from press to release. Press finds the objects that will take the press and the drag
 * and stores them in the record; Move and Release then work from those stored targets, together
 * with a fresh hit test. Hover changes from all three go through SetHovered. A released record is
 * only marked dead and is erased at the end of Update, so the list does not shrink while it is
 * being walked.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IDeselectHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/ISelectHandler.h"

#include <algorithm>

namespace Engine::UI {
namespace {

// Whether the live groups on one object let hits through, given what the groups above allow.
bool GroupsAllowHits(const SceneObject& object, bool allowed) {
    // Works downwards, one object at a time, carrying the answer from above: a group that ignores
    // parents replaces it, any other can only narrow it.
    for (const auto& c : object.Components())
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->IsActiveAndEnabled())
            allowed = g->IgnoreParentGroups() ? g->BlocksRaycasts() : allowed && g->BlocksRaycasts();
    return allowed;
}

// Topmost first: children from the last one, then the object itself.
Graphic* RaycastTree(const Transform& t, Vector2 point, bool allowed) {
    const SceneObject* object = t.GetSceneObject();
    if (!object->ActiveInHierarchy())
        return nullptr;
    // A blocked result does not end the search here, because a group further down may ignore its
    // parents and take hits again. Only this object's own graphics are skipped below.
    allowed = GroupsAllowHits(*object, allowed);
    const std::vector<Transform*>& children = t.Children();
    for (size_t i = children.size(); i-- > 0;)
        if (Graphic* g = RaycastTree(*children[i], point, allowed))
            return g;
    if (!allowed)
        return nullptr;
    const auto& components = object->Components();
    // Later components draw over earlier ones on the same object, so they are tested first.
    for (size_t i = components.size(); i-- > 0;) {
        auto* g = dynamic_cast<Graphic*>(components[i].get());
        if (g && g->IsActiveAndEnabled() && g->RaycastTarget() && g->Raycast(point))
            return g;
    }
    return nullptr;
}

bool IsSelfOrAncestor(const SceneObject& ancestor, const SceneObject* object) {
    return object && object->GetTransform()->IsChildOf(ancestor.GetTransform());
}

// Climbs from b, so the first match is the nearest shared object. Null when either side is missing
// or the two share no parent.
SceneObject* CommonAncestor(const SceneObject* a, const SceneObject* b) {
    if (!a || !b)
        return nullptr;
    for (Transform* t = b->GetTransform(); t; t = t->Parent())
        if (a->GetTransform()->IsChildOf(t))
            return t->GetSceneObject();
    return nullptr;
}

} // namespace

EventSystem& EventSystem::Current() {
    return World::Current().GetSystem<EventSystem>();
}

void EventSystem::RegisterCanvas(Canvas* canvas) {
    // Removing first keeps the list free of duplicates and moves a canvas that registers again to
    // the end, which is its place among equal sort orders.
    UnregisterCanvas(canvas);
    m_Canvases.emplace_back(canvas);
}

void EventSystem::UnregisterCanvas(Canvas* canvas) {
    // Entries whose canvas is gone are dropped along the way.
    std::erase_if(m_Canvases, [canvas](const Ref<Canvas>& c) { return !c || c.Get() == canvas; });
}

void EventSystem::RootCanvases(std::vector<Canvas*>& out) const {
    out.clear();
    for (const Ref<Canvas>& ref : m_Canvases)
        if (Canvas* c = ref.Get(); c && c->IsActiveAndEnabled() && c->IsRootCanvas())
            out.push_back(c);
    // Insertion sort: stable (equal orders keep enable order) and allocation free.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j - 1]->SortOrder() > out[j]->SortOrder(); --j)
            std::swap(out[j - 1], out[j]);
}

Graphic* EventSystem::Raycast(Vector2 screenPoint) const {
    // The member vector is scratch space that keeps its capacity between calls. Its raw pointers
    // are refilled on every raycast and mean nothing in between.
    RootCanvases(m_SortedCanvases);
    for (size_t i = m_SortedCanvases.size(); i-- > 0;) {
        const Transform* t = m_SortedCanvases[i]->GetTransform();
        const Transform* parent = t->Parent();
        // RaycastTree applies the groups from the canvas object down, so only those above it are
        // gathered here, starting at the parent.
        bool allowed = !parent || CanvasGroup::BlocksRaycastsInHierarchy(*parent->GetSceneObject());
        if (Graphic* g = RaycastTree(*t, screenPoint, allowed))
            return g;
    }
    return nullptr;
}

bool EventSystem::IsPointerOverUI(int fingerId) const {
    for (int i = 0; i < Input::TouchCount(); ++i)
        if (const Touch& t = Input::GetTouch(i); t.fingerId == fingerId)
            return Raycast(t.position) != nullptr;
    return false;
}

SceneObject* EventSystem::HitObject(Vector2 screenPoint) const {
    Graphic* g = Raycast(screenPoint);
    return g ? g->GetSceneObject() : nullptr;
}

void EventSystem::SetSelected(SceneObject* object) {
    SceneObject* old = m_Selected.Get();
    if (old == object)
        return;
    // Stored before the callbacks, so a handler that asks for Selected() sees the new object, and
    // selecting that same object again from a handler returns early.
    m_Selected.Reset(object);
    Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

EventSystem::Pointer* EventSystem::FindPointer(int fingerId) {
    // Dead records stay in the list until Update ends, and the same finger id may already have a
    // new record.
    for (Pointer& p : m_Pointers)
        if (p.live && p.fingerId == fingerId)
            return &p;
    return nullptr;
}

PointerEventData EventSystem::MakeEvent(const Pointer& p, Vector2 delta, SceneObject* hit) const {
    PointerEventData e;
    e.fingerId = p.fingerId;
    e.position = p.position;
    e.delta = delta;
    e.pressPosition = p.pressPosition;
    e.hit = hit;
    e.press = p.press.Get();
    e.eligibleForClick = p.eligibleForClick;
    return e;
}

// A finger on a child counts for every parent as well, so a parent stays hovered while another
// finger rests on one of its children.
bool EventSystem::HoveredByOther(const Pointer& p, const SceneObject& object) const {
    for (const Pointer& q : m_Pointers)
        if (&q != &p && q.live && IsSelfOrAncestor(object, q.hovered.Get()))
            return true;
    return false;
}

void EventSystem::SetHovered(Pointer& p, SceneObject* object, Vector2 delta) {
    SceneObject* old = p.hovered.Get();
    if (old == object)
        return;
    // Objects above both the old and the new one stay hovered and hear nothing. Moving from C to
    // D, both children of B, exits C and enters D, while B gets neither. With no common object
    // both loops run up to the root.
    SceneObject* common = CommonAncestor(old, object);
    p.hovered.Reset(object);
    PointerEventData e = MakeEvent(p, delta, object);
    for (Transform* t = old ? old->GetTransform() : nullptr; t && t->GetSceneObject() != common;
         t = t->Parent())
        if (!HoveredByOther(p, *t->GetSceneObject()))
            Execute<IPointerExitHandler>(t->GetSceneObject(),
                                         [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    for (Transform* t = object ? object->GetTransform() : nullptr; t && t->GetSceneObject() != common;
         t = t->Parent())
        if (!HoveredByOther(p, *t->GetSceneObject()))
            Execute<IPointerEnterHandler>(t->GetSceneObject(),
                                          [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
}

void EventSystem::Press(Pointer& p, const Touch& touch) {
    SceneObject* hit = HitObject(touch.position);
    p.position = touch.position;
    p.pressPosition = touch.position;
    p.eligibleForClick = true;
    SetHovered(p, hit, Vector2(0.0f));
    SetSelected(FindHandler<ISelectHandler>(hit));

    SceneObject* down = FindHandler<IPointerDownHandler>(hit);
    // Taking the click handler as a fallback lets an object with no down handler still be pressed
    // and clicked.
    p.press.Reset(down ? down : FindHandler<IPointerClickHandler>(hit));
    p.drag.Reset(FindHandler<IDragHandler>(hit));
    // Built after the press target is stored, because the event copies it from the record.
    PointerEventData e = MakeEvent(p, Vector2(0.0f), hit);
    Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::Move(Pointer& p, const Touch& touch) {
    const Vector2 delta = touch.position - p.position;
    p.position = touch.position;
    // Tested even when the finger is still, since the interface may have moved beneath it.
    SceneObject* hit = HitObject(touch.position);
    SetHovered(p, hit, delta);
    // Nothing sets this again before the next press, so sliding off and back does not bring the
    // click back.
    if (SceneObject* press = p.press.Get(); press && !IsSelfOrAncestor(*press, hit))
        p.eligibleForClick = false;
    if (delta != Vector2(0.0f)) {
        PointerEventData e = MakeEvent(p, delta, hit);
        // The target was fixed at the press, so a drag goes on after the finger leaves that
        // object.
        Execute<IDragHandler>(p.drag.Get(), [&](IDragHandler& h) { h.OnDrag(e); });
    }
}

void EventSystem::Release(Pointer& p, Vector2 position, bool allowClick) {
    const Vector2 delta = position - p.position;
    p.position = position;
    // A cancelled touch reports no hit and can never click.
    SceneObject* hit = allowClick ? HitObject(position) : nullptr;
    SceneObject* press = p.press.Get();
    PointerEventData e = MakeEvent(p, delta, hit);
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // The click handler nearest to the hit must be the pressed object itself; a press taken by a
    // different down handler gives no click.
    if (allowClick && press && p.eligibleForClick && FindHandler<IPointerClickHandler>(hit) == press)
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    // Cleared before the hover ends, so the exit events carry no press target.
    p.press.Reset();
    p.drag.Reset();
    SetHovered(p, nullptr, delta);
    p.live = false;
}

void EventSystem::Update(float) {
    for (Pointer& p : m_Pointers)
        p.seen = false;
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const Touch& touch = Input::GetTouch(i);
        Pointer* p = FindPointer(touch.fingerId);
        if (touch.phase == TouchPhase::Began) {
            // A new touch for a finger still tracked means its end was missed, so the old press is
            // cancelled at its last position.
            if (p)
                Release(*p, p->position, false);
            m_Pointers.push_back(Pointer{});
            // Taken after push_back, which may move the records and leave older pointers dangling.
            p = &m_Pointers.back();
            p->fingerId = touch.fingerId;
            p->seen = true;
            Press(*p, touch);
            continue;
        }
        if (!p)
            continue; // went down before this system was watching
        p->seen = true;
        if (touch.phase == TouchPhase::Ended)
            Release(*p, touch.position, true);
        else if (touch.phase == TouchPhase::Canceled)
            Release(*p, touch.position, false);
        else
            Move(*p, touch);
    }
    // A finger that vanished without ending counts as cancelled.
    for (Pointer& p : m_Pointers)
        if (p.live && !p.seen)
            Release(p, p.position, false);
    // By now every record without a touch this frame has been released too.
    std::erase_if(m_Pointers, [](const Pointer& p) { return !p.live; });
}

} // namespace Engine::UI
