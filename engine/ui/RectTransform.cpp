/*
 * Derives a rectangle and local position from anchors, pivot, size delta and anchored position,
 * relative to the parent's rectangle. There is no change notification from parent to child: reads
 * of the rectangle or anchored position go through Refresh, which refreshes the ancestors first.
 * Refresh also works backwards, turning a local position changed from outside into a new anchored
 * position. For that it remembers the position it last wrote and the anchor point it used.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Engine::UI {

ENGINE_REGISTER_COMPONENT(RectTransform) {
    fields.Add("m_AnchorMin", &RectTransform::m_AnchorMin);
    fields.Add("m_AnchorMax", &RectTransform::m_AnchorMax);
    fields.Add("m_Pivot", &RectTransform::m_Pivot);
    fields.Add("m_SizeDelta", &RectTransform::m_SizeDelta);
    fields.Add("m_AnchoredPosition", &RectTransform::m_AnchoredPosition);
}

// The anchored position is not copied here; PlaceAs carries it over.
std::unique_ptr<Engine::Transform> RectTransform::NewOfSameKind() const {
    auto copy = std::make_unique<RectTransform>();
    copy->SetAnchorMin(AnchorMin());
    copy->SetAnchorMax(AnchorMax());
    copy->SetPivot(Pivot());
    copy->SetSizeDelta(SizeDelta());
    return copy;
}

void RectTransform::PlaceAs(const Engine::Transform& original) {
    const auto* rect = dynamic_cast<const RectTransform*>(&original);
    if (rect == nullptr) {
        Transform::PlaceAs(original);
        return;
    }
    SetLocalRotation(original.LocalRotation());
    SetLocalScale(original.LocalScale());
    SetAnchoredPosition(rect->AnchoredPosition());
    // Read after the anchored position is set, so x and y are already derived and only z is
    // replaced.
    Vector3 position = LocalPosition();
    position.z = rect->LocalPosition().z;
    SetLocalPosition(position);
}

RectTransform* RectTransform::ParentRect() const {
    return dynamic_cast<RectTransform*>(Parent());
}

void RectTransform::Refresh() const {
    // Refresh only writes the derived placement; the transform setters are not const.
    auto* self = const_cast<RectTransform*>(this);
    const Vector3 local = LocalPosition();
    const RectTransform* parent = ParentRect();

    // Without a rect parent the rectangle covers the screen, whatever the anchors say. On a 1920
    // by 1080 screen with scale 2 it is 960 by 540 units, scaled back up by the canvas; with pivot
    // 0.5 it sits at (960, 540). Any other x or y is overwritten.
    if (!parent) {
        const Canvas* canvas = GetSceneObject() ? GetSceneObject()->GetComponent<Canvas>() : nullptr;
        const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
        const Vector2 screen = Screen::Size();
        const Vector2 size = screen / scale;
        m_Rect = {-size.x * m_Pivot.x, -size.y * m_Pivot.y, size.x, size.y};
        const Vector3 place(screen.x * m_Pivot.x, screen.y * m_Pivot.y, local.z);
        if (place != local)
            self->SetLocalPosition(place);
        if (canvas && LocalScale() != Vector3(scale))
            self->SetLocalScale(Vector3(scale));
        m_AnchorReference = Vector2(place);
        m_AnchoredPosition = Vector2(0.0f);
        m_SyncedLocalPosition = place;
        m_KeepLocalPosition = false;
        return;
    }

    // Recurses up to the root, so the parent's rectangle is current before it is used.
    const Engine::Rect p = parent->GetRect();
    const Vector2 pMin(p.x, p.y);
    const Vector2 pSize(p.width, p.height);
    // The point between the anchors that the pivot is measured from. For a parent spanning -100 to
    // 100 with anchors 0.5 and 1 and pivot 0.5, it is -100 + 200 * 0.75 = 50.
    const Vector2 reference = pMin + pSize * (m_AnchorMin + (m_AnchorMax - m_AnchorMin) * m_Pivot);
    if (local != m_SyncedLocalPosition) {
        // Moved through the plain transform setters, or re-parented keeping the world place.
        m_AnchoredPosition = Vector2(local) - (m_KeepLocalPosition ? reference : m_AnchorReference);
    }
    m_KeepLocalPosition = false;

    // A parent 200 wide with anchors 0 and 1 and a size delta of -20 gives a width of 180.
    const Vector2 size = pSize * (m_AnchorMax - m_AnchorMin) + m_SizeDelta;
    m_Rect = {-size.x * m_Pivot.x, -size.y * m_Pivot.y, size.x, size.y};
    const Vector3 place(reference + m_AnchoredPosition, local.z);
    if (place != local)
        self->SetLocalPosition(place);
    // Saved together with the position written from it; the next Refresh needs the matching pair
    // to recognise and measure an outside move.
    m_AnchorReference = reference;
    m_SyncedLocalPosition = place;
}

void RectTransform::OnTransformParentChanged() {
    // A changed local position means the world place was kept. If it is unchanged, the anchored
    // position is kept instead and applied under the new parent.
    if (LocalPosition() != m_SyncedLocalPosition)
        m_KeepLocalPosition = true;
}

void RectTransform::SetAnchorMin(Vector2 v) {
    if (v == m_AnchorMin)
        return;
    // Settles any pending move or re-parent against the old anchors. Otherwise a kept local
    // position would be measured from the new ones and the change would not move the rectangle.
    Refresh();
    m_AnchorMin = v;
    Refresh();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    if (v == m_AnchorMax)
        return;
    Refresh();
    m_AnchorMax = v;
    Refresh();
}

void RectTransform::SetPivot(Vector2 v) {
    if (v == m_Pivot)
        return;
    Refresh();
    m_Pivot = v;
    Refresh();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    if (v == m_SizeDelta)
        return;
    // The anchor reference does not depend on the size delta, so one Refresh afterwards is enough.
    m_SizeDelta = v;
    Refresh();
}

Vector2 RectTransform::AnchoredPosition() const {
    Refresh();
    return m_AnchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    Refresh();
    if (v == m_AnchoredPosition)
        return;
    m_AnchoredPosition = v;
    Refresh();
}

Vector2 RectTransform::OffsetMin() const {
    // The distance from the lower-left anchor to the lower-left corner; the parent's size cancels
    // out.
    return AnchoredPosition() - m_SizeDelta * m_Pivot;
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5, size
    // delta 100 and anchored position 0, going from -50 to -30 gives size delta 80 and position
    // 10, so OffsetMax stays 50.
    const Vector2 offset = v - OffsetMin();
    m_SizeDelta -= offset;
    SetAnchoredPosition(m_AnchoredPosition + offset * (Vector2(1.0f) - m_Pivot));
    Refresh();
}

Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + m_SizeDelta * (Vector2(1.0f) - m_Pivot);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - OffsetMax();
    m_SizeDelta += offset;
    // The pivot's share of the growth moves the position, which keeps the lower-left corner fixed.
    SetAnchoredPosition(m_AnchoredPosition + offset * m_Pivot);
    Refresh();
}

void RectTransform::SetSizeWithCurrentAnchors(Vector2 size) {
    const RectTransform* parent = ParentRect();
    const Engine::Rect p = parent ? parent->GetRect() : Engine::Rect{};
    // Takes off the part the anchors already span: for a width of 150 in a parent of 200 with
    // anchors 0 and 0.5, the delta is 50.
    SetSizeDelta(size - Vector2(p.width, p.height) * (m_AnchorMax - m_AnchorMin));
}

Engine::Rect RectTransform::GetRect() const {
    Refresh();
    return m_Rect;
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Engine::Rect r = GetRect();
    // Clockwise from the lower left, assuming a positive size.
    return {Vector3(r.xMin(), r.yMin(), 0.0f), Vector3(r.xMin(), r.yMax(), 0.0f),
            Vector3(r.xMax(), r.yMax(), 0.0f), Vector3(r.xMax(), r.yMin(), 0.0f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    // Fetched before the matrix, because this call refreshes the transform and its ancestors.
    std::array<Vector3, 4> corners = GetLocalCorners();
    const Matrix4& m = LocalToWorldMatrix();
    for (Vector3& c : corners)
        c = Vector3(m * Vector4(c, 1.0f));
    return corners;
}

Engine::Rect RectTransform::ScreenRect() const {
    const std::array<Vector3, 4> c = GetWorldCorners();
    // Builds the upright box around all four corners, since under rotation no fixed corner holds
    // the extremes.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace Engine::UI
