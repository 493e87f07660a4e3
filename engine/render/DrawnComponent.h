#pragma once
// Base of the components that draw: a shared material, and whether it is drawn at all.
#include "engine/core/Component.h"
#include "engine/render/Material.h"

#include <memory>

namespace Engine {

class DrawnComponent : public Component {
public:
    const std::shared_ptr<Material>& SharedMaterial() const { return m_Material; }
    // Drops this component's own copy, if it had one.
    void SetSharedMaterial(std::shared_ptr<Material> material) {
        m_Material = std::move(material);
        m_OwnsMaterial = false;
    }
    // This component's own material: the shared one is copied on first use, so changes to it
    // touch no other component.
    Material* GetMaterial();
    bool IsVisible() const { return IsActiveAndEnabled(); }

    static void RegisterFields(FieldList<DrawnComponent>& fields);

protected:
    std::shared_ptr<Material> m_Material;
    bool m_OwnsMaterial = false;
};

} // namespace Engine
