/*
 * Gives a renderer its own material on request: a white one if it has none, otherwise a single
 * copy that m_OwnsMaterial keeps from being repeated.
 */
#include "engine/render/Renderer.h"

namespace Engine {

void Renderer::RegisterFields(FieldList<Renderer>& fields) {
    fields.Add("m_Material", &Renderer::m_Material);
}

Material* Renderer::GetMaterial() {
    if (!m_Material)
        m_Material = Material::Create(Color::White());
    else if (!m_OwnsMaterial)
        m_Material = m_Material->Copy();
    m_OwnsMaterial = true;
    return m_Material.get();
}

} // namespace Engine
