/*
 * Changes single axes of a transform's position, scale or angles, fits an image to its sprite, and
 * measures interface rectangles. The axis setters and adders go through one small helper per
 * property, which reads the whole vector, lets a lambda edit it and writes it back. The measuring
 * functions share Visit, which walks down a tree of rectangles and widens one Extents as it goes,
 * with Qualifies deciding which children count. Nothing is kept between calls; all state lives in
 * the objects passed in.
 */
#include "TransformExtension.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"

#include <algorithm>

using Engine::Transform;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// The pattern for all the helpers below: the edit works on a copy and the setter is called once
// with the full vector, so the transform never holds a half-made change. Axes the edit leaves
// alone are written back as they were read.
template <typename F> void EditPosition(Transform& t, F edit) {
    Vector3 v = t.Position();
    edit(v);
    t.SetPosition(v);
}
template <typename F> void EditLocalPosition(Transform& t, F edit) {
    Vector3 v = t.LocalPosition();
    edit(v);
    t.SetLocalPosition(v);
}
template <typename F> void EditLocalScale(Transform& t, F edit) {
    Vector3 v = t.LocalScale();
    edit(v);
    t.SetLocalScale(v);
}
// The untouched angles are written back as EulerAngles reports them at that moment, so the result
// depends on the getter's triple and not on the values some caller set earlier.
template <typename F> void EditEuler(Transform& t, F edit) {
    Vector3 v = t.EulerAngles();
    edit(v);
    t.SetEulerAngles(v);
}
template <typename F> void EditLocalEuler(Transform& t, F edit) {
    Vector3 v = t.LocalEulerAngles();
    edit(v);
    t.SetLocalEulerAngles(v);
}
// Anchored positions have two axes, so this one works on a Vector2 and leaves depth out.
template <typename F> void EditAnchored(Engine::UI::RectTransform& r, F edit) {
    Vector2 v = r.AnchoredPosition();
    edit(v);
    r.SetAnchoredPosition(v);
}

} // namespace

void TransformExtension::SetPosition(Transform& self, float x, float y, float z) {
    self.SetPosition({x, y, z});
}
// Both axes change in one read and one write, where calling the X and Y setters in turn would move
// the transform twice.
void TransformExtension::SetPositionXY(Transform& self, float x, float y) {
    EditPosition(self, [&](Vector3& v) {
        v.x = x;
        v.y = y;
    });
}
void TransformExtension::SetPositionX(Transform& self, float x) {
    EditPosition(self, [&](Vector3& v) { v.x = x; });
}
void TransformExtension::SetPositionY(Transform& self, float y) {
    EditPosition(self, [&](Vector3& v) { v.y = y; });
}
void TransformExtension::SetPositionZ(Transform& self, float z) {
    EditPosition(self, [&](Vector3& v) { v.z = z; });
}
// Adds along the axes of Position, so the transform's own rotation does not turn the offset.
void TransformExtension::AddPosition(Transform& self, float x, float y, float z) {
    EditPosition(self, [&](Vector3& v) { v += Vector3(x, y, z); });
}
void TransformExtension::AddPositionX(Transform& self, float x) {
    EditPosition(self, [&](Vector3& v) { v.x += x; });
}
void TransformExtension::AddPositionY(Transform& self, float y) {
    EditPosition(self, [&](Vector3& v) { v.y += y; });
}
void TransformExtension::AddPositionZ(Transform& self, float z) {
    EditPosition(self, [&](Vector3& v) { v.z += z; });
}

void TransformExtension::SetLocalPosition(Transform& self, float x, float y, float z) {
    self.SetLocalPosition({x, y, z});
}
void TransformExtension::SetLocalPositionXY(Transform& self, float x, float y) {
    EditLocalPosition(self, [&](Vector3& v) {
        v.x = x;
        v.y = y;
    });
}
// Keeps the height: (1, 5, 2) set to x = 3, z = 4 becomes (3, 5, 4).
void TransformExtension::SetLocalPositionXZ(Transform& self, float x, float z) {
    EditLocalPosition(self, [&](Vector3& v) {
        v.x = x;
        v.z = z;
    });
}
void TransformExtension::SetLocalPositionX(Transform& self, float x) {
    EditLocalPosition(self, [&](Vector3& v) { v.x = x; });
}
void TransformExtension::SetLocalPositionY(Transform& self, float y) {
    EditLocalPosition(self, [&](Vector3& v) { v.y = y; });
}
void TransformExtension::SetLocalPositionZ(Transform& self, float z) {
    EditLocalPosition(self, [&](Vector3& v) { v.z = z; });
}
// The offset is added to the local position as it stands, in the same space, without regard to the
// transform's own scale or rotation.
void TransformExtension::AddLocalPosition(Transform& self, float x, float y, float z) {
    EditLocalPosition(self, [&](Vector3& v) { v += Vector3(x, y, z); });
}
void TransformExtension::AddLocalPositionX(Transform& self, float x) {
    EditLocalPosition(self, [&](Vector3& v) { v.x += x; });
}
void TransformExtension::AddLocalPositionY(Transform& self, float y) {
    EditLocalPosition(self, [&](Vector3& v) { v.y += y; });
}
void TransformExtension::AddLocalPositionZ(Transform& self, float z) {
    EditLocalPosition(self, [&](Vector3& v) { v.z += z; });
}

void TransformExtension::SetLocalScale(Transform& self, float x, float y, float z) {
    self.SetLocalScale({x, y, z});
}
void TransformExtension::SetLocalScaleX(Transform& self, float x) {
    EditLocalScale(self, [&](Vector3& v) { v.x = x; });
}
void TransformExtension::SetLocalScaleY(Transform& self, float y) {
    EditLocalScale(self, [&](Vector3& v) { v.y = y; });
}
void TransformExtension::SetLocalScaleZ(Transform& self, float z) {
    EditLocalScale(self, [&](Vector3& v) { v.z = z; });
}
void TransformExtension::SetLocalScaleXY(Transform& self, float x, float y) {
    EditLocalScale(self, [&](Vector3& v) {
        v.x = x;
        v.y = y;
    });
}
void TransformExtension::SetLocalScaleXZ(Transform& self, float x, float z) {
    EditLocalScale(self, [&](Vector3& v) {
        v.x = x;
        v.z = z;
    });
}
// The amounts are added, not multiplied: a scale of (2, 2, 2) with (0.5, 0, 0) becomes (2.5, 2,
// 2). Adding zero therefore changes nothing, and a negative amount can take an axis through zero.
void TransformExtension::AddLocalScale(Transform& self, float x, float y, float z) {
    EditLocalScale(self, [&](Vector3& v) { v += Vector3(x, y, z); });
}
void TransformExtension::AddLocalScaleX(Transform& self, float x) {
    EditLocalScale(self, [&](Vector3& v) { v.x += x; });
}
void TransformExtension::AddLocalScaleY(Transform& self, float y) {
    EditLocalScale(self, [&](Vector3& v) { v.y += y; });
}
void TransformExtension::AddLocalScaleZ(Transform& self, float z) {
    EditLocalScale(self, [&](Vector3& v) { v.z += z; });
}

void TransformExtension::SetEulerAngles(Transform& self, float x, float y, float z) {
    self.SetEulerAngles({x, y, z});
}
void TransformExtension::SetEulerAnglesX(Transform& self, float x) {
    EditEuler(self, [&](Vector3& v) { v.x = x; });
}
void TransformExtension::SetEulerAnglesY(Transform& self, float y) {
    EditEuler(self, [&](Vector3& v) { v.y = y; });
}
void TransformExtension::SetEulerAnglesZ(Transform& self, float z) {
    EditEuler(self, [&](Vector3& v) { v.z = z; });
}
// Adds angle by angle, which is not the same as applying a second rotation after the first once
// more than one axis is involved.
void TransformExtension::AddEulerAngles(Transform& self, float x, float y, float z) {
    EditEuler(self, [&](Vector3& v) { v += Vector3(x, y, z); });
}
void TransformExtension::AddEulerAnglesX(Transform& self, float x) {
    EditEuler(self, [&](Vector3& v) { v.x += x; });
}
void TransformExtension::AddEulerAnglesY(Transform& self, float y) {
    EditEuler(self, [&](Vector3& v) { v.y += y; });
}
void TransformExtension::AddEulerAnglesZ(Transform& self, float z) {
    EditEuler(self, [&](Vector3& v) { v.z += z; });
}

void TransformExtension::SetLocalEulerAngles(Transform& self, float x, float y, float z) {
    self.SetLocalEulerAngles({x, y, z});
}
void TransformExtension::SetLocalEulerAnglesX(Transform& self, float x) {
    EditLocalEuler(self, [&](Vector3& v) { v.x = x; });
}
void TransformExtension::SetLocalEulerAnglesY(Transform& self, float y) {
    EditLocalEuler(self, [&](Vector3& v) { v.y = y; });
}
void TransformExtension::SetLocalEulerAnglesZ(Transform& self, float z) {
    EditLocalEuler(self, [&](Vector3& v) { v.z = z; });
}
void TransformExtension::AddLocalEulerAngles(Transform& self, float x, float y, float z) {
    EditLocalEuler(self, [&](Vector3& v) { v += Vector3(x, y, z); });
}
void TransformExtension::AddLocalEulerAnglesX(Transform& self, float x) {
    EditLocalEuler(self, [&](Vector3& v) { v.x += x; });
}
void TransformExtension::AddLocalEulerAnglesY(Transform& self, float y) {
    EditLocalEuler(self, [&](Vector3& v) { v.y += y; });
}
void TransformExtension::AddLocalEulerAnglesZ(Transform& self, float z) {
    EditLocalEuler(self, [&](Vector3& v) { v.z += z; });
}

void TransformExtension::SetAnchoredPosition(Engine::UI::RectTransform& self, float x, float y) {
    self.SetAnchoredPosition({x, y});
}
void TransformExtension::SetAnchoredPositionX(Engine::UI::RectTransform& self, float x) {
    EditAnchored(self, [&](Vector2& v) { v.x = x; });
}
void TransformExtension::SetAnchoredPositionY(Engine::UI::RectTransform& self, float y) {
    EditAnchored(self, [&](Vector2& v) { v.y = y; });
}
void TransformExtension::AddAnchoredPosition(Engine::UI::RectTransform& self, float x, float y) {
    EditAnchored(self, [&](Vector2& v) { v += Vector2(x, y); });
}
void TransformExtension::AddAnchoredPositionX(Engine::UI::RectTransform& self, float x) {
    EditAnchored(self, [&](Vector2& v) { v.x += x; });
}
void TransformExtension::AddAnchoredPositionY(Engine::UI::RectTransform& self, float y) {
    EditAnchored(self, [&](Vector2& v) { v.y += y; });
}

// The position is reset through SetPosition, but scale and angles through the local setters. Under
// a parent, the object therefore goes to the origin of Position's space, while its scale and
// rotation become neutral relative to that parent.
void TransformExtension::Clear(Transform& self) {
    self.SetPosition(Vector3(0.0f));
    self.SetLocalScale(Vector3(1.0f));
    self.SetLocalEulerAngles(Vector3(0.0f));
}

// Does nothing when the transform has no scene object or the object has no Image, so callers need
// not check first.
void TransformExtension::SetSpriteAuto(Transform& self, const Engine::Sprite& sprite) {
    Engine::SceneObject* object = self.GetSceneObject();
    auto* image = object ? object->GetComponent<Engine::UI::Image>() : nullptr;
    if (image == nullptr)
        return;
    // The image is given only the sprite's name, while the size below comes from the sprite passed
    // in; the two must describe the same picture.
    image->SetSprite(sprite.name);
    // Native size: one sprite pixel per interface unit, the rectangle no longer stretched.
    if (auto* rect = image->GetRectTransform()) {
        // The anchors must coincide for the size delta to be the size itself; between spread
        // anchors it would be added to the stretched span. They meet at the lower anchor, so
        // anchors from 0 to 1 both end at 0. A 64 by 32 sprite then gives a rectangle of 64 by 32.
        rect->SetAnchorMax(rect->AnchorMin());
        rect->SetSizeDelta({static_cast<float>(sprite.width), static_cast<float>(sprite.height)});
    }
}

// The centre as the mean of the four corners, so it does not depend on where the pivot lies.
// Corners (0, 0), (0, 10), (20, 10) and (20, 0) sum to (40, 20) and give (10, 5). Depth is dropped
// and no camera takes part.
Vector2 TransformExtension::GetScreenPoint(const Engine::UI::RectTransform& rect) {
    Vector2 sum(0.0f);
    for (const Vector3& corner : rect.GetWorldCorners())
        sum += Vector2(corner);
    return sum / 4.0f;
}

// How far the rectangles reach from the starting pivot, each side as a distance outwards. The
// sides start at 0 and Visit only raises them, so none is ever negative.
struct TransformExtension::Extents {
    float left = 0, right = 0, bottom = 0, top = 0;
};

bool TransformExtension::Qualifies(const Transform& child, bool checkIgnoreLayout) {
    // Looks at the child's own active flag only. Inactive parents further up need no test, as
    // Visit does not descend into a child that fails here.
    const Engine::SceneObject* object = child.GetSceneObject();
    if (object == nullptr || !object->ActiveSelf())
        return false;
    if (checkIgnoreLayout) {
        // A child without a LayoutElement counts as part of the layout; only one that asks to be
        // ignored is left out.
        const auto* element = object->GetComponent<Engine::UI::LayoutElement>();
        if (element != nullptr && element->IgnoreLayout())
            return false;
    }
    return true;
}

// `pivot` is where the rectangle's pivot lies from the root's, and `parentScale` the scale its
// local position is given in: its own scale sizes its rectangle and its children's offsets, not
// its own offset.
void TransformExtension::Visit(const Engine::UI::RectTransform& rect, Vector2 pivot, Vector2 parentScale,
                               bool checkIgnoreLayout, Extents& extents) {
    // Scales multiply on the way down: a parent scale of 2 and an own scale of 0.5 give 1. Only
    // scales and offsets enter the measure, not rotation.
    const Vector2 s = parentScale * Vector2(rect.LocalScale());
    const Engine::Rect r = rect.GetRect();
    const Vector2 p = rect.Pivot();
    // Each side is the pivot's offset plus the part of the scaled size beyond the pivot. A root
    // 100 wide with its pivot in the middle gives left 50 and right 50. A child 40 wide, centred
    // 40 to the right, gives right 40 + 20 = 60, which widens that side, and left 20 - 40 = -20,
    // which leaves 50 standing.
    extents.top = std::max(extents.top, pivot.y + s.y * (1.0f - p.y) * r.height);
    extents.bottom = std::max(extents.bottom, s.y * p.y * r.height - pivot.y);
    extents.left = std::max(extents.left, s.x * p.x * r.width - pivot.x);
    extents.right = std::max(extents.right, pivot.x + s.x * (1.0f - p.x) * r.width);
    // A child that is no RectTransform or does not qualify is skipped with everything below it,
    // even if rectangles further down would qualify.
    for (const Transform* child : rect.Children()) {
        const auto* childRect = dynamic_cast<const Engine::UI::RectTransform*>(child);
        // The child's offset is scaled by this rectangle's full scale before it is added: at scale
        // 2, a local position of 10 lies 20 from this pivot.
        if (childRect != nullptr && Qualifies(*child, checkIgnoreLayout))
            Visit(*childRect, pivot + s * Vector2(childRect->LocalPosition()), s, checkIgnoreLayout, extents);
    }
}

Engine::Rect TransformExtension::GetFullRect(const Engine::UI::RectTransform& rect, bool checkIgnoreLayout) {
    Extents e;
    // Starting from offset 0 and scale 1 leaves out the root's own position but keeps its own
    // scale. The root is measured even when inactive, as Qualifies is asked only about children.
    Visit(rect, Vector2(0.0f), Vector2(1.0f), checkIgnoreLayout, e);
    return {e.left, e.bottom, e.right - e.left, e.top - e.bottom};
}

Engine::Rect TransformExtension::GetChildFullRect(const Engine::UI::RectTransform& rect,
                                                  bool checkIgnoreLayout) {
    Extents e;
    // The root's own rectangle is not measured; only its scale is handed down to the children.
    // When no child qualifies, all four extents stay 0 and the result is an empty rectangle.
    for (const Transform* child : rect.Children()) {
        const auto* childRect = dynamic_cast<const Engine::UI::RectTransform*>(child);
        if (childRect != nullptr && Qualifies(*child, checkIgnoreLayout))
            Visit(*childRect, Vector2(0.0f), Vector2(rect.LocalScale()), checkIgnoreLayout, e);
    }
    return {e.left, e.bottom, e.right - e.left, e.top - e.bottom};
}
