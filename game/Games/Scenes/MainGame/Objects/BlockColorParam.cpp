/*
 * Turns palette indexes into materials, each built on first request and then served from a map.
 * GetColorMat combines the other two lookups: it copies the base material and tints the copy with
 * the palette colour. Bad indexes and a missing base material fall back to white, so callers get a
 * material either way.
 */
#include "Games/Scenes/MainGame/Objects/BlockColorParam.h"

#include "engine/core/Log.h"

namespace Games::Scenes::MainGame::Objects {

ENGINE_REGISTER_ASSET(BlockColorParam) {
    fields.Add("m_Decolor", &BlockColorParam::m_Decolor);
    fields.Add("m_Colors", &BlockColorParam::m_Colors);
    fields.Add("m_BaseMaterial", &BlockColorParam::m_BaseMaterial);
}

const std::shared_ptr<Engine::Material>& BlockColorParam::BaseMaterial() const {
    if (!m_BaseMaterial) {
        // Without authored data, pieces still draw: a plain white material stands in.
        static const std::shared_ptr<Engine::Material> fallback =
            Engine::Material::Create(Engine::Color::White());
        if (!m_ReportedNoBaseMaterial)
            Engine::Log::Error("BlockColorParam '{}': m_BaseMaterial is not set; a white material stands in",
                               AssetPath());
        m_ReportedNoBaseMaterial = true;
        return fallback;
    }
    return m_BaseMaterial;
}

Engine::Color BlockColorParam::GetColor(int index) const {
    // With three colours, 0 to 2 are valid; 3 and -1 give white.
    if (index < 0 || index >= static_cast<int>(m_Colors.size())) {
        Engine::Log::Error(
            "不明な色が選択されました. Idx[{}] (the palette has no colour at this index; white is used)",
            index);
        return Engine::Color::White();
    }
    return m_Colors[static_cast<size_t>(index)];
}

const std::shared_ptr<Engine::Material>& BlockColorParam::GetColorMat(int index) {
    if (auto it = m_ColorMats.find(index); it != m_ColorMats.end())
        return it->second;
    // Tinting a copy leaves the base material unchanged, which uncoloured pieces show directly.
    std::shared_ptr<Engine::Material> material = BaseMaterial()->Copy();
    material->SetColor(GetColor(index));
    return m_ColorMats.emplace(index, std::move(material)).first->second;
}

} // namespace Games::Scenes::MainGame::Objects
