#pragma once
// The camera a frame is seen through: a pose and a lens. Left-handed like the engine: the camera
// looks along its +Z, +X is screen right, +Y screen up.
#include "engine/math/Math.h"

namespace Engine {

struct RenderCamera {
    Vector3 position{0.0f, 6.0f, -10.0f};
    Quaternion rotation = Math::Identity();
    float fieldOfView = 50.0f; // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 300.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view's height in world units

    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix(float aspect) const;
    Matrix4 ViewProjection(float aspect) const { return ProjectionMatrix(aspect) * ViewMatrix(); }
    Vector3 Forward() const { return rotation * Vector3(0.0f, 0.0f, 1.0f); }
    Vector3 Right() const { return rotation * Vector3(1.0f, 0.0f, 0.0f); }
    Vector3 Up() const { return rotation * Vector3(0.0f, 1.0f, 0.0f); }

    // Pixel position (origin bottom-left) of a world point in a viewport of the given size; z is
    // the distance in front of the camera (negative behind it).
    Vector3 WorldToScreen(const Vector3& world, Vector2 viewport) const;
    // The ray from the camera through a pixel (origin bottom-left); direction is unit length.
    void ScreenPointToRay(Vector2 pixel, Vector2 viewport, Vector3& origin, Vector3& direction) const;
};

} // namespace Engine
