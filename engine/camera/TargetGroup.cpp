/*
 * Reduces a list of weighted transforms to one sphere, a centre and a radius, which a virtual
 * camera uses to aim and to choose its distance. Both are computed from the current positions on
 * each call. Members with no transform or no positive weight stay in the list but count for
 * nothing.
 */
#include "engine/camera/TargetGroup.h"

#include <algorithm>

namespace Engine {

ENGINE_REGISTER_COMPONENT(TargetGroup) {
    fields.Add("m_Targets", &TargetGroup::m_Targets);
}

void TargetGroup::Target::RegisterFields(FieldList<Target>& fields) {
    fields.Add("target", &Target::target);
    fields.Add("weight", &Target::weight);
    fields.Add("radius", &Target::radius);
}

void TargetGroup::AddMember(Transform* transform, float weight, float radius) {
    if (!transform)
        return;
    m_Targets.push_back({Ref<Transform>(transform), weight, radius});
}

void TargetGroup::RemoveMember(const Transform* transform) {
    int index = FindMember(transform);
    if (index >= 0)
        m_Targets.erase(m_Targets.begin() + index);
}

int TargetGroup::FindMember(const Transform* transform) const {
    // Without this test, null would match a member whose reference is empty.
    if (!transform)
        return -1;
    for (size_t i = 0; i < m_Targets.size(); ++i)
        if (m_Targets[i].target.Get() == transform)
            return static_cast<int>(i);
    return -1;
}

bool TargetGroup::IsEmpty() const {
    return std::none_of(m_Targets.begin(), m_Targets.end(),
                        [](const Target& t) { return t.target && t.weight > 0.0f; });
}

// Weights 1 and 3 at x = 0 and x = 8 give 24 / 4 = 6. With nothing counted the weight sum is 0,
// and the fallback avoids dividing by it.
Vector3 TargetGroup::Center() const {
    Vector3 sum(0.0f);
    float weights = 0.0f;
    for (const Target& t : m_Targets)
        if (t.target && t.weight > 0.0f) {
            sum += t.target->Position() * t.weight;
            weights += t.weight;
        }
    return weights > 0.0f ? sum / weights : GetTransform()->Position();
}

// The weight moves the centre but does not scale the radius. In the same example, with radii of 1,
// the members reach 6 + 1 and 2 + 1 from the centre, so the result is 7.
float TargetGroup::BoundingRadius() const {
    const Vector3 center = Center();
    float radius = 0.0f;
    for (const Target& t : m_Targets)
        if (t.target && t.weight > 0.0f)
            radius =
                std::max(radius, Math::Distance(t.target->Position(), center) + std::max(t.radius, 0.0f));
    return radius;
}

} // namespace Engine
