#pragma once
// An axis box in its object's frame: centre and size, both scaled by the transform's lossy scale.
#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider : public Collider {
    ENGINE_COMPONENT(BoxCollider)
public:
    Vector3 Center() const { return m_Center; }
    void SetCenter(const Vector3& center) {
        m_Center = center;
        MarkChanged();
    }
    Vector3 Size() const { return m_Size; }
    void SetSize(const Vector3& size) {
        m_Size = size;
        MarkChanged();
    }

protected:
    void GetBox(Vector3& center, Vector3& size) const override {
        center = m_Center;
        size = m_Size;
    }

private:
    Vector3 m_Center{0.0f};
    Vector3 m_Size{1.0f};
};

} // namespace Engine
