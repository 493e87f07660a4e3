#pragma once
// A weighted set of transforms that a virtual camera keeps in frame. Each member has a weight
// (its pull on the centre; 0 leaves it out) and a radius (the room it needs around it).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

#include <vector>

namespace Engine {

class TargetGroup : public Component {
    ENGINE_COMPONENT(TargetGroup)
public:
    struct Target {
        Ref<Transform> target;
        float weight = 1.0f;
        float radius = 1.0f;
        static void RegisterFields(FieldList<Target>& fields);
    };

    const std::vector<Target>& Targets() const { return m_Targets; }
    // Appends a member; callers that want each transform once check FindMember first.
    void AddMember(Transform* transform, float weight, float radius);
    // Removes the first member with this transform, if any.
    void RemoveMember(const Transform* transform);
    // Index of the member with this transform, or -1.
    int FindMember(const Transform* transform) const;
    // No member with a weight above 0 whose transform still exists.
    bool IsEmpty() const;

    // The members' weighted mean position; the group's own position when it is empty.
    Vector3 Center() const;
    // Radius of the sphere about Center() that holds every counted member's own sphere.
    float BoundingRadius() const;

private:
    std::vector<Target> m_Targets;
};

} // namespace Engine
