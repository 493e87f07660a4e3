#pragma once
// Position, rotation and scale of a scene object, and the hierarchy. World values are computed
// lazily: a change marks the subtree dirty and the world matrix is rebuilt when it is read.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <memory>
#include <vector>

namespace Engine {

// Told when a transform's world placement may have changed or its object's layer did; lets a
// follower (a physics body) wait for changes instead of checking every step.
class TransformListener {
public:
    virtual void TransformChanged() = 0;

protected:
    ~TransformListener() = default;
};

class Transform : public Component {
public:
    const char* TypeName() const override { return "Transform"; }

    Vector3 LocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(const Vector3& p);
    Quaternion LocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 LocalEulerAngles() const { return Math::ToEuler(m_LocalRotation); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Math::Euler(e)); }
    Vector3 LocalScale() const { return m_LocalScale; }
    void SetLocalScale(const Vector3& s);

    Vector3 Position() const;
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 EulerAngles() const { return Math::ToEuler(Rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Math::Euler(e)); }
    Vector3 LossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 Forward() const { return Rotation() * Vector3(0, 0, 1); }
    Vector3 Right() const { return Rotation() * Vector3(1, 0, 0); }
    Vector3 Up() const { return Rotation() * Vector3(0, 1, 0); }

    const Matrix4& LocalToWorldMatrix() const;
    Matrix4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(Rotation()) * d; }
    void Translate(const Vector3& worldDelta) { SetPosition(Position() + worldDelta); }
    void Rotate(const Vector3& eulerDegrees) {
        SetLocalRotation(m_LocalRotation * Math::Euler(eulerDegrees));
    }
    void LookAt(const Vector3& worldPoint, const Vector3& up = Vector3(0, 1, 0));

    // For a copy of this transform's object: a new transform of the same kind with this one's
    // own shape (a rect transform's anchors, pivot and size), not yet placed.
    virtual std::unique_ptr<Transform> NewOfSameKind() const;
    // Places this transform locally as `original`, of the same kind, is placed under its parent.
    virtual void PlaceAs(const Transform& original);

    Transform* Parent() const { return m_Parent; }
    // Keeps the world placement when keepWorld is true, else keeps the local values.
    void SetParent(Transform* parent, bool keepWorld = true);
    Transform* Root();
    int ChildCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return m_Children; }
    // Child by name, or by a path of names separated by '/'.
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform* ancestor) const;
    void DetachChildren();

    // Change counter: bumps whenever the world placement of this transform may have changed.
    unsigned Version() const { return m_Version; }
    void AddListener(TransformListener& listener) { m_Listeners.push_back(&listener); }
    void RemoveListener(TransformListener& listener);
    void NotifyListeners() {
        for (TransformListener* listener : m_Listeners)
            listener->TransformChanged();
    }

protected:
    // Subclasses (rect transforms) hook parent and size changes.
    virtual void OnTransformParentChanged() {}
    void MarkDirty();

private:
    friend class SceneObject;
    friend class World;
    void UpdateWorld() const;
    void AttachChild(Transform* child, int index);
    void DetachChild(Transform* child);

    Vector3 m_LocalPosition{0.0f};
    Quaternion m_LocalRotation{1, 0, 0, 0};
    Vector3 m_LocalScale{1.0f};
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;

    mutable Matrix4 m_WorldMatrix{1.0f};
    mutable Quaternion m_WorldRotation{1, 0, 0, 0};
    mutable Vector3 m_LossyScale{1.0f};
    mutable bool m_Dirty = true;
    unsigned m_Version = 0;
    std::vector<TransformListener*> m_Listeners;
};

} // namespace Engine
