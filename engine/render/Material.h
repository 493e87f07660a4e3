#pragma once
// A material: a main colour, a shading model and named float properties ("_FillAmount").
// Renderers share materials; a copy made at run time changes only its own users.
#include "engine/gfx/RenderFrame.h"
#include "engine/math/Math.h"
#include "engine/scene/TypeRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Material : public Asset {
    ENGINE_ASSET(Material)
public:
    struct FloatProperty {
        std::string m_Name;
        float m_Value = 0;
        static void RegisterFields(FieldList<FloatProperty>& fields);
    };

    const Color& GetColor() const { return m_Color; }
    void SetColor(const Color& c) { m_Color = c; }
    MeshMaterial Shading() const { return m_Shading; }
    void SetShading(MeshMaterial s) { m_Shading = s; }
    bool HasFloat(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    void SetFloat(const std::string& name, float value);

    // A new material with the same values.
    std::shared_ptr<Material> Copy() const;
    static std::shared_ptr<Material> Create(const Color& color, MeshMaterial shading = MeshMaterial::Lit);

private:
    Color m_Color = Color::White();
    MeshMaterial m_Shading = MeshMaterial::Lit;
    std::vector<FloatProperty> m_Floats;
};

} // namespace Engine
