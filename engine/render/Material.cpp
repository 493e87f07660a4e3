/*
 * Stores named floats in a plain list that is searched from the front, so when a name occurs
 * twice, reads and writes both use the first entry. Copy and Create return new objects that share
 * no state with their source.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace Engine {

void Material::FloatProperty::RegisterFields(FieldList<FloatProperty>& fields) {
    fields.Add("m_Name", &FloatProperty::m_Name);
    fields.Add("m_Value", &FloatProperty::m_Value);
}

ENGINE_REGISTER_ASSET(Material) {
    fields.Add("m_Color", &Material::m_Color);
    fields.Add("m_Shading", &Material::m_Shading);
    fields.Add("m_Floats", &Material::m_Floats);
}

bool Material::HasFloat(const std::string& name) const {
    return std::any_of(m_Floats.begin(), m_Floats.end(),
                       [&](const FloatProperty& f) { return f.m_Name == name; });
}

// A missing name reads as 0, the same as a stored 0; HasFloat tells the two apart.
float Material::GetFloat(const std::string& name) const {
    for (const FloatProperty& f : m_Floats)
        if (f.m_Name == name)
            return f.m_Value;
    return 0.0f;
}

void Material::SetFloat(const std::string& name, float value) {
    for (FloatProperty& f : m_Floats)
        if (f.m_Name == name) {
            f.m_Value = value;
            return;
        }
    m_Floats.push_back({name, value});
}

std::shared_ptr<Material> Material::Copy() const {
    auto m = std::make_shared<Material>();
    // Copying a copy adds the suffix again.
    m->SetName(Name() + " (Instance)");
    m->m_Color = m_Color;
    m->m_Shading = m_Shading;
    // The list is copied by value, so SetFloat on the copy leaves the source as it was.
    m->m_Floats = m_Floats;
    return m;
}

std::shared_ptr<Material> Material::Create(const Color& color, MeshMaterial shading) {
    auto m = std::make_shared<Material>();
    m->m_Color = color;
    m->m_Shading = shading;
    return m;
}

} // namespace Engine
