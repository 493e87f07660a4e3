#pragma once
// The transform of an interface object: a rectangle placed by anchors on its parent's rectangle.
//
// The anchors (fractions of the parent rectangle) give a reference box; the size delta is added
// to its size and the anchored position moves the pivot from the point of the box that the pivot
// names. A rectangle without a rect parent fills the screen: it sits at screen pixels, scaled by
// its canvas's scale factor, so world units of an interface tree are screen pixels (origin at the
// bottom left). Its own anchors, size delta and anchored position are ignored.
//
// The local position of the transform is kept in step with the anchored position: writing either
// moves the other. The placement follows a parent's new size on the next rect query (GetRect,
// corners, ScreenRect, AnchoredPosition), so read rects through this class, not through Position().
// In scene files, place interface objects with m_AnchoredPosition rather than "position".
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistry.h"

#include <array>

namespace Engine::UI {

class RectTransform : public Engine::Transform {
    ENGINE_COMPONENT(RectTransform)
public:
    Vector2 AnchorMin() const { return m_AnchorMin; }
    void SetAnchorMin(Vector2 v);
    Vector2 AnchorMax() const { return m_AnchorMax; }
    void SetAnchorMax(Vector2 v);
    Vector2 Pivot() const { return m_Pivot; }
    void SetPivot(Vector2 v);
    Vector2 SizeDelta() const { return m_SizeDelta; }
    void SetSizeDelta(Vector2 v);
    // Where the pivot sits relative to the anchor reference point.
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    // Lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 v);
    // Sets the size delta so that the rectangle gets this size with the current anchors.
    void SetSizeWithCurrentAnchors(Vector2 size);

    // The rectangle in its own units, relative to the pivot (x, y is the lower-left corner).
    Engine::Rect GetRect() const;
    // Corners in local or world units: lower left, upper left, upper right, lower right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    // The axis-aligned bounds of the world corners: screen pixels, origin at the bottom left.
    Engine::Rect ScreenRect() const;
    bool ContainsScreenPoint(Vector2 point) const { return ScreenRect().Contains(point); }

    // The parent's rect transform, or null at the root of an interface tree.
    RectTransform* ParentRect() const;

    std::unique_ptr<Engine::Transform> NewOfSameKind() const override;
    // Placed by the anchored position, so that the copy follows its parent's rectangle as the
    // original does.
    void PlaceAs(const Engine::Transform& original) override;

protected:
    void OnTransformParentChanged() override;

private:
    // Brings the rectangle and the local position up to date with the parent's rectangle.
    void Refresh() const;

    Vector2 m_AnchorMin{0.5f, 0.5f};
    Vector2 m_AnchorMax{0.5f, 0.5f};
    Vector2 m_Pivot{0.5f, 0.5f};
    Vector2 m_SizeDelta{100.0f, 100.0f};
    mutable Vector2 m_AnchoredPosition{0.0f, 0.0f};

    // Derived state of the last refresh.
    mutable Engine::Rect m_Rect;
    mutable Vector2 m_AnchorReference{0.0f, 0.0f}; // local point the anchored position is measured from
    mutable Vector3 m_SyncedLocalPosition{0.0f};   // the local position the last refresh wrote
    mutable bool m_KeepLocalPosition = false;      // a re-parent kept the world place: adopt it
};

} // namespace Engine::UI
