#pragma once
// The eye the frame is drawn through: its object's pose and a perspective lens. Screen points are
// pixels with the origin at the bottom left of the viewport.
#include "engine/camera/Ray.h"
#include "engine/core/Component.h"
#include "engine/gfx/RenderCamera.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace Engine {

class CameraSystem;

class Camera : public Component {
    ENGINE_COMPONENT(Camera)
public:
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    // The first live camera on an object tagged "MainCamera", else the first live camera; null
    // when there is none.
    static Camera* Main();

    float FieldOfView() const { return m_FieldOfView; } // vertical, degrees
    void SetFieldOfView(float degrees) { m_FieldOfView = Math::Clamp(degrees, 1.0f, 179.0f); }
    float NearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float distance) { m_NearClipPlane = distance; }
    float FarClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float distance) { m_FarClipPlane = distance; }
    // The viewport in pixels; the renderer keeps it equal to the drawable.
    Vector2 PixelSize() const { return m_PixelSize; }
    void SetPixelSize(Vector2 pixels) { m_PixelSize = glm::max(pixels, Vector2(1.0f)); }
    float Aspect() const { return m_PixelSize.x / m_PixelSize.y; }

    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix() const;
    // Pixel position of a world point; z is its distance in front of the camera (negative behind).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // The ray from the camera through a pixel.
    Ray ScreenPointToRay(Vector2 pixel) const;
    // Pose and lens as the renderer takes them.
    RenderCamera ToRenderCamera() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float m_FieldOfView = 50.0f;
    float m_NearClipPlane = 0.1f;
    float m_FarClipPlane = 300.0f;
    Vector2 m_PixelSize{720.0f, 1280.0f};

    CameraSystem* m_System = nullptr;
};

} // namespace Engine
