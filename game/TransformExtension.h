#pragma once
// Shortcuts on transforms: setting or adding single components of the position, scale and Euler
// angles (every operation keeps the components it does not name), UI rectangle placement, and
// the extents of a UI hierarchy.
#include "engine/core/Transform.h"
#include "engine/gfx/SpriteAtlas.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

class TransformExtension {
public:
    // World position.
    static void SetPosition(Engine::Transform& self, float x, float y, float z);
    static void SetPositionXY(Engine::Transform& self, float x, float y);
    static void SetPositionX(Engine::Transform& self, float x);
    static void SetPositionY(Engine::Transform& self, float y);
    static void SetPositionZ(Engine::Transform& self, float z);
    static void AddPosition(Engine::Transform& self, float x, float y, float z);
    static void AddPositionX(Engine::Transform& self, float x);
    static void AddPositionY(Engine::Transform& self, float y);
    static void AddPositionZ(Engine::Transform& self, float z);

    // Local position.
    static void SetLocalPosition(Engine::Transform& self, float x, float y, float z);
    static void SetLocalPositionXY(Engine::Transform& self, float x, float y);
    static void SetLocalPositionXZ(Engine::Transform& self, float x, float z);
    static void SetLocalPositionX(Engine::Transform& self, float x);
    static void SetLocalPositionY(Engine::Transform& self, float y);
    static void SetLocalPositionZ(Engine::Transform& self, float z);
    static void AddLocalPosition(Engine::Transform& self, float x, float y, float z);
    static void AddLocalPositionX(Engine::Transform& self, float x);
    static void AddLocalPositionY(Engine::Transform& self, float y);
    static void AddLocalPositionZ(Engine::Transform& self, float z);

    // Local scale.
    static void SetLocalScale(Engine::Transform& self, float x, float y, float z);
    static void SetLocalScaleX(Engine::Transform& self, float x);
    static void SetLocalScaleY(Engine::Transform& self, float y);
    static void SetLocalScaleZ(Engine::Transform& self, float z);
    static void SetLocalScaleXY(Engine::Transform& self, float x, float y);
    static void SetLocalScaleXZ(Engine::Transform& self, float x, float z);
    static void AddLocalScale(Engine::Transform& self, float x, float y, float z);
    static void AddLocalScaleX(Engine::Transform& self, float x);
    static void AddLocalScaleY(Engine::Transform& self, float y);
    static void AddLocalScaleZ(Engine::Transform& self, float z);

    // World Euler angles in degrees. Adders start from the angles read back from the transform.
    static void SetEulerAngles(Engine::Transform& self, float x, float y, float z);
    static void SetEulerAnglesX(Engine::Transform& self, float x);
    static void SetEulerAnglesY(Engine::Transform& self, float y);
    static void SetEulerAnglesZ(Engine::Transform& self, float z);
    static void AddEulerAngles(Engine::Transform& self, float x, float y, float z);
    static void AddEulerAnglesX(Engine::Transform& self, float x);
    static void AddEulerAnglesY(Engine::Transform& self, float y);
    static void AddEulerAnglesZ(Engine::Transform& self, float z);

    // Local Euler angles in degrees.
    static void SetLocalEulerAngles(Engine::Transform& self, float x, float y, float z);
    static void SetLocalEulerAnglesX(Engine::Transform& self, float x);
    static void SetLocalEulerAnglesY(Engine::Transform& self, float y);
    static void SetLocalEulerAnglesZ(Engine::Transform& self, float z);
    static void AddLocalEulerAngles(Engine::Transform& self, float x, float y, float z);
    static void AddLocalEulerAnglesX(Engine::Transform& self, float x);
    static void AddLocalEulerAnglesY(Engine::Transform& self, float y);
    static void AddLocalEulerAnglesZ(Engine::Transform& self, float z);

    // A UI rectangle's anchored position.
    static void SetAnchoredPosition(Engine::UI::RectTransform& self, float x, float y);
    static void SetAnchoredPositionX(Engine::UI::RectTransform& self, float x);
    static void SetAnchoredPositionY(Engine::UI::RectTransform& self, float y);
    static void AddAnchoredPosition(Engine::UI::RectTransform& self, float x, float y);
    static void AddAnchoredPositionX(Engine::UI::RectTransform& self, float x);
    static void AddAnchoredPositionY(Engine::UI::RectTransform& self, float y);

    // World position (0, 0, 0), local scale (1, 1, 1), local Euler angles (0, 0, 0).
    static void Clear(Engine::Transform& self);
    // On an object with a UI image: shows the sprite at its own size in pixels. Otherwise nothing.
    static void SetSpriteAuto(Engine::Transform& self, const Engine::Sprite& sprite);
    // The mean of the x and of the y of the rectangle's four world corners.
    static Engine::Vector2 GetScreenPoint(const Engine::UI::RectTransform& rect);
    // How far a UI hierarchy reaches around the root's pivot: x = left, y = bottom, width =
    // right - left, height = top - bottom, each extent at least 0. Children whose own active
    // flag is off are left out with their branches, and with checkIgnoreLayout so are those whose
    // layout element ignores layout; children that are not UI rectangles are passed over. Each
    // rectangle's local scale applies once to itself and its branch, the root's included, and
    // not to its own position: the extents are those of the world corners.
    static Engine::Rect GetFullRect(const Engine::UI::RectTransform& rect, bool checkIgnoreLayout);
    // The same over the root's qualifying children, each taken at the root's pivot.
    static Engine::Rect GetChildFullRect(const Engine::UI::RectTransform& rect, bool checkIgnoreLayout);

private:
    struct Extents;
    static void Visit(const Engine::UI::RectTransform& rect, Engine::Vector2 pivot,
                      Engine::Vector2 parentScale, bool checkIgnoreLayout, Extents& extents);
    static bool Qualifies(const Engine::Transform& child, bool checkIgnoreLayout);
};
