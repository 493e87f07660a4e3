#pragma once
// Marks a scene object as nav mesh input: walkable ground or an obstacle, as a box in the
// object's frame (centre and size, scaled by the transform's lossy scale).
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/scene/TypeRegistry.h"

namespace Engine {

class NavMeshSourceTag : public Component {
    ENGINE_COMPONENT(NavMeshSourceTag)
public:
    enum class Kind : int {
        Ground = 0,   // its top is walked on
        Obstacle = 1, // carved out of the ground around it
    };

    Kind GetKind() const { return m_Kind; }
    void SetKind(Kind kind) { m_Kind = kind; }
    Vector3 Center() const { return m_Center; }
    void SetCenter(const Vector3& center) { m_Center = center; }
    Vector3 Size() const { return m_Size; }
    void SetSize(const Vector3& size) { m_Size = size; }

    // The box in world space, from the transform as it is now.
    NavMeshBox WorldBox() const;
    // Adds this source to a build as ground or obstacle.
    void AddTo(NavMeshBuilder& builder) const;

private:
    Kind m_Kind = Kind::Ground;
    Vector3 m_Center{0.0f};
    Vector3 m_Size{1.0f};
};

} // namespace Engine
