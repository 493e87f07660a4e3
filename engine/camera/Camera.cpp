/*
 * Keeps a camera listed with the world's CameraSystem while it is enabled, and answers every view,
 * projection and screen question through a RenderCamera built from its transform and lens fields.
 * That snapshot is rebuilt on each call, so a change of pose or lens shows in the very next
 * result. The pixel size is not part of it; the methods that need it pass it in.
 */
#include "engine/camera/Camera.h"

#include "engine/camera/CameraSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Camera) {
    fields.Add("m_FieldOfView", &Camera::m_FieldOfView);
    fields.Add("m_NearClipPlane", &Camera::m_NearClipPlane);
    fields.Add("m_FarClipPlane", &Camera::m_FarClipPlane);
}

Camera* Camera::Main() {
    // A missing world and a world without a CameraSystem both give null, so callers have to test
    // the result.
    if (!World::HasCurrent())
        return nullptr;
    CameraSystem* system = World::Current().FindSystem<CameraSystem>();
    return system ? system->MainCamera() : nullptr;
}

void Camera::OnEnable() {
    m_System = &World::Current().GetSystem<CameraSystem>();
    m_System->AddCamera(this);
}

void Camera::OnDisable() {
    if (m_System)
        m_System->RemoveCamera(this);
}

RenderCamera Camera::ToRenderCamera() const {
    RenderCamera rc;
    const Transform* t = GetTransform();
    rc.position = t->Position();
    rc.rotation = t->Rotation();
    rc.fieldOfView = m_FieldOfView;
    rc.nearClip = m_NearClipPlane;
    rc.farClip = m_FarClipPlane;
    return rc;
}

Matrix4 Camera::ViewMatrix() const {
    return ToRenderCamera().ViewMatrix();
}

Matrix4 Camera::ProjectionMatrix() const {
    return ToRenderCamera().ProjectionMatrix(Aspect());
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ToRenderCamera().WorldToScreen(world, m_PixelSize);
}

Ray Camera::ScreenPointToRay(Vector2 pixel) const {
    Ray ray;
    ToRenderCamera().ScreenPointToRay(pixel, m_PixelSize, ray.origin, ray.direction);
    return ray;
}

} // namespace Engine
