/*
 * Keeps the local position, rotation and scale as source values and derives the world matrix,
 * rotation and scale from them on demand. Setters end in MarkDirty, which flags the subtree; the
 * world-space ones first convert into the parent's space. World getters go through UpdateWorld,
 * which refreshes the parent chain before using it. Reparenting moves a transform between a
 * parent's child list and a scene's root list, so it works with the current World.
 */
#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

// The version bump and the listener calls come before the early return, so a second change with no
// read in between is still reported for this transform. The flags need no further walk then: a
// dirty parent has dirty children, because a child cannot become clean without cleaning its parent
// first.
void Transform::MarkDirty() {
    ++m_Version;
    NotifyListeners();
    if (m_Dirty)
        return;
    m_Dirty = true;
    for (Transform* c : m_Children)
        c->MarkDirty();
}

void Transform::RemoveListener(TransformListener& listener) {
    auto it = std::find(m_Listeners.begin(), m_Listeners.end(), &listener);
    if (it != m_Listeners.end())
        m_Listeners.erase(it);
}

void Transform::UpdateWorld() const {
    if (!m_Dirty)
        return;
    // Applied to a point from right to left: scale, then rotation, then translation.
    Matrix4 local = glm::translate(Matrix4(1.0f), m_LocalPosition) * glm::mat4_cast(m_LocalRotation) *
                    glm::scale(Matrix4(1.0f), m_LocalScale);
    if (m_Parent) {
        // Must come first: this call also brings the parent's m_WorldRotation and m_LossyScale up
        // to date, which are read directly below.
        const Matrix4& pm = m_Parent->LocalToWorldMatrix();
        m_WorldMatrix = pm * local;
        m_WorldRotation = glm::normalize(m_Parent->m_WorldRotation * m_LocalRotation);
        // A per-axis product, so the skew of a rotated child under an unevenly scaled parent shows
        // in the matrix but not here.
        m_LossyScale = m_Parent->m_LossyScale * m_LocalScale;
    } else {
        m_WorldMatrix = local;
        m_WorldRotation = m_LocalRotation;
        m_LossyScale = m_LocalScale;
    }
    m_Dirty = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
    m_LocalPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    m_LocalRotation = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    m_LocalScale = s;
    MarkDirty();
}

const Matrix4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return m_WorldMatrix;
}
Matrix4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

Vector3 Transform::Position() const {
    const Matrix4& m = LocalToWorldMatrix();
    return Vector3(m[3]);
}
Quaternion Transform::Rotation() const {
    UpdateWorld();
    return m_WorldRotation;
}
Vector3 Transform::LossyScale() const {
    UpdateWorld();
    return m_LossyScale;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(m_Parent ? m_Parent->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(const Quaternion& q) {
    // Undoes the parent's rotation: with the parent turned 30 degrees about Y, a world turn of 90
    // about Y is stored as 60.
    SetLocalRotation(m_Parent ? glm::inverse(m_Parent->Rotation()) * q : q);
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(LocalToWorldMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(WorldToLocalMatrix() * Vector4(p, 1.0f));
}

std::unique_ptr<Transform> Transform::NewOfSameKind() const {
    return std::make_unique<Transform>();
}

void Transform::PlaceAs(const Transform& original) {
    SetLocalRotation(original.LocalRotation());
    SetLocalScale(original.LocalScale());
    SetLocalPosition(original.LocalPosition());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
    Vector3 d = worldPoint - Position();
    // Closer than about a millionth of a unit there is no usable direction, so the rotation stays
    // as it is.
    if (Math::SqrMagnitude(d) > 1e-12f)
        SetRotation(Math::LookRotation(d, up));
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->m_Parent)
        t = t->m_Parent;
    return t;
}

Transform* Transform::GetChild(int index) const {
    return index >= 0 && index < ChildCount() ? m_Children[static_cast<size_t>(index)] : nullptr;
}

// Walks down one name at a time; the first child with a matching name wins and there is no
// backtracking. "Arm/Hand" looks up "Arm", moves start to 4, then looks up "Hand". Empty parts and
// "." are skipped, so an empty path returns this transform and "Arm/" returns Arm. A name that is
// not found gives null.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty() && part != ".") {
            const Transform* next = nullptr;
            for (Transform* c : cur->m_Children)
                if (c->GetSceneObject()->Name() == part) {
                    next = c;
                    break;
                }
            cur = next;
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

// A root's index is its place in its scene's root list. Without a scene, or when not listed, the
// result is 0.
int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    if (m_Parent)
        list = &m_Parent->m_Children;
    if (!list) {
        Scene* s = GetSceneObject()->GetScene();
        if (!s)
            return 0;
        auto it = std::find(s->m_Roots.begin(), s->m_Roots.end(), GetSceneObject());
        return it == s->m_Roots.end() ? 0 : static_cast<int>(it - s->m_Roots.begin());
    }
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_Parent)
        return;
    auto& list = m_Parent->m_Children;
    // Removing first makes the index count the remaining siblings. SetAsLastSibling relies on the
    // clamp: with 3 children it passes 3, which becomes 2, the end of the shortened list.
    std::erase(list, this);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (m_Parent)
        SetSiblingIndex(m_Parent->ChildCount());
}

// A transform counts as its own child, which is how SetParent also refuses to parent a transform
// to itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->m_Parent)
        if (t == ancestor)
            return true;
    return false;
}

// Links the two sides only: it neither removes the child from an earlier list nor marks it dirty,
// so the caller must do both. An index out of range appends.
void Transform::AttachChild(Transform* child, int index) {
    child->m_Parent = this;
    if (index < 0 || index > ChildCount())
        m_Children.push_back(child);
    else
        m_Children.insert(m_Children.begin() + index, child);
}

void Transform::DetachChild(Transform* child) {
    std::erase(m_Children, child);
    child->m_Parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == m_Parent)
        return;
    if (parent && parent->IsChildOf(this))
        return; // would make a cycle
    SceneObject* self = GetSceneObject();
    // The world values and the scene are read while the old links still stand; RemoveRoot clears
    // the scene pointer.
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();
    Scene* scene = self->GetScene();

    if (m_Parent)
        m_Parent->DetachChild(this);
    else if (World::HasCurrent())
        World::Current().RemoveRoot(self);

    if (parent) {
        parent->AttachChild(this, -1);
    } else if (World::HasCurrent()) {
        Scene* target = scene ? scene : World::Current().ActiveScene();
        if (target)
            World::Current().AddRoot(*target, self);
    }
    // With the flag still set, MarkDirty would return before reaching the children.
    m_Dirty = false; // force a full re-mark below
    MarkDirty();
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 parentScale = parent ? parent->LossyScale() : Vector3(1.0f);
        // A world scale of 2 under a parent scale of 4 becomes 0.5 locally. For a parent axis near
        // zero the world value is kept instead of dividing.
        auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : a; };
        SetLocalScale({safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)});
    }
    OnTransformParentChanged();
    self->RefreshActiveInHierarchy();
}

// SetParent takes the child out of m_Children, so the loop ends. Working from the back makes the
// last child a root first.
void Transform::DetachChildren() {
    while (!m_Children.empty())
        m_Children.back()->SetParent(nullptr, true);
}

} // namespace Engine
