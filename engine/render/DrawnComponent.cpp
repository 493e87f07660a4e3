/*
 * Registers the material field and hands out a component's private material on request.
 */
#include "engine/render/DrawnComponent.h"

namespace Engine {

void DrawnComponent::RegisterFields(FieldList<DrawnComponent>& fields) {
    fields.Add("m_Material", &DrawnComponent::m_Material);
}

Material* DrawnComponent::GetMaterial() {
    if (!m_Material)
        m_Material = Material::Create(Color::White());
    else if (!m_OwnsMaterial)
        m_Material = m_Material->Copy();
    // Set in every case, so the next call returns this same material instead of copying again.
    m_OwnsMaterial = true;
    return m_Material.get();
}

} // namespace Engine
