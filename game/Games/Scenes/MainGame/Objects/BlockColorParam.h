#pragma once
// The palette of blocks and object pieces, and one shared material per palette colour, made from
// the base material the first time a colour is asked for and kept for the run.
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/scene/TypeRegistry.h"

#include <map>
#include <memory>
#include <vector>

namespace Games::Scenes::MainGame::Objects {

class BlockColorParam : public Engine::Asset {
    ENGINE_ASSET(BlockColorParam)
public:
    const Engine::Color& Decolor() const { return m_Decolor; }
    const std::vector<Engine::Color>& Colors() const { return m_Colors; }
    const std::shared_ptr<Engine::Material>& BaseMaterial() const;

    // The palette colour at index; white, with an error line, outside the palette.
    Engine::Color GetColor(int index) const;
    // The one material of that colour (an index outside the palette gets a white one, once).
    const std::shared_ptr<Engine::Material>& GetColorMat(int index);
    // An uncoloured piece shows the base material itself.
    const std::shared_ptr<Engine::Material>& GetDecolorMat() const { return BaseMaterial(); }
    // Edited colours make new materials.
    void OnReloaded() override { m_ColorMats.clear(); }

private:
    Engine::Color m_Decolor = Engine::Color::White();
    std::vector<Engine::Color> m_Colors;
    std::shared_ptr<Engine::Material> m_BaseMaterial;
    std::map<int, std::shared_ptr<Engine::Material>> m_ColorMats;
    mutable bool m_ReportedNoBaseMaterial = false;
};

} // namespace Games::Scenes::MainGame::Objects
