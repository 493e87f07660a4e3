/*
 * Turns a camera's pose and lens into matrices, and uses their product both ways: world points to
 * pixels, and pixels back to world rays. Both directions must share the same aspect and clip
 * conventions to agree.
 */
#include "engine/gfx/RenderCamera.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

namespace Engine {

Matrix4 RenderCamera::ViewMatrix() const {
    // The pose carries camera space to world space, rotating before translating; the view is its
    // inverse.
    Matrix4 pose = glm::translate(Matrix4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::inverse(pose);
}

Matrix4 RenderCamera::ProjectionMatrix(float aspect) const {
    aspect = aspect > 0.0f ? aspect : 1.0f;
    // A perspective near plane must stay above zero, and far must stay beyond near or the depth
    // range collapses.
    float nearPlane = std::max(nearClip, 1e-4f);
    float farPlane = std::max(farClip, nearPlane + 1e-3f);
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearPlane, farPlane);
    }
    return glm::perspectiveLH_NO(Math::Clamp(fieldOfView, 1.0f, 179.0f) * Math::Deg2Rad, aspect, nearPlane,
                                 farPlane);
}

Vector3 RenderCamera::WorldToScreen(const Vector3& world, Vector2 viewport) const {
    Vector4 clip = ViewProjection(viewport.x / std::max(viewport.y, 1.0f)) * Vector4(world, 1.0f);
    float depth = glm::dot(world - position, Forward());
    // In perspective, w is the distance ahead of the camera, so a point level with it cannot be
    // divided.
    if (std::fabs(clip.w) < 1e-6f)
        return {0.0f, 0.0f, depth};
    Vector2 ndc(clip.x / clip.w, clip.y / clip.w);
    return {(ndc.x * 0.5f + 0.5f) * viewport.x, (ndc.y * 0.5f + 0.5f) * viewport.y, depth};
}

void RenderCamera::ScreenPointToRay(Vector2 pixel, Vector2 viewport, Vector3& origin,
                                    Vector3& direction) const {
    Matrix4 inverse = glm::inverse(ViewProjection(viewport.x / std::max(viewport.y, 1.0f)));
    Vector2 ndc(pixel.x / std::max(viewport.x, 1.0f) * 2.0f - 1.0f,
                pixel.y / std::max(viewport.y, 1.0f) * 2.0f - 1.0f);
    // With this projection, NDC depth runs from -1 at the near plane to 1 at the far plane, so the
    // ray starts on the near plane.
    Vector4 nearPoint = inverse * Vector4(ndc, -1.0f, 1.0f);
    Vector4 farPoint = inverse * Vector4(ndc, 1.0f, 1.0f);
    Vector3 a = Vector3(nearPoint) / nearPoint.w;
    Vector3 b = Vector3(farPoint) / farPoint.w;
    origin = a;
    direction = Math::Normalized(b - a);
}

} // namespace Engine
