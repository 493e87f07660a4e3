/*
 * Switches a renderer between shared materials taken from a palette asset, so pieces with the same
 * palette and index use one material. Both switches first pass through IsReady, which finds the
 * renderer and turns the call into a no-op when something is missing.
 */
#include "Games/Scenes/MainGame/Objects/BlockColorChanger.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"

namespace Games::Scenes::MainGame::Objects {

ENGINE_REGISTER_COMPONENT(BlockColorChanger) {
    fields.Add("m_Renderer", &BlockColorChanger::m_Renderer);
    fields.Add("m_BlockColorParam", &BlockColorChanger::m_BlockColorParam);
    fields.Add("m_SelectColorIndex", &BlockColorChanger::m_SelectColorIndex);
}

Engine::DrawnComponent* BlockColorChanger::GetRenderer() {
    // Looked up again whenever the reference is empty, so a renderer added later is still found.
    if (!m_Renderer)
        m_Renderer.Reset(GetComponent<Engine::DrawnComponent>());
    return m_Renderer.Get();
}

void BlockColorChanger::Coloring(bool isRandom) {
    if (!IsReady())
        return;
    if (isRandom)
        m_SelectColorIndex = Engine::Random::Range(0, static_cast<int>(m_BlockColorParam->Colors().size()));
    GetRenderer()->SetSharedMaterial(m_BlockColorParam->GetColorMat(m_SelectColorIndex));
}

void BlockColorChanger::Decoloring() {
    if (IsReady())
        GetRenderer()->SetSharedMaterial(m_BlockColorParam->GetDecolorMat());
}

bool BlockColorChanger::IsReady() {
    if (m_BlockColorParam && GetRenderer())
        return true;
    // One flag covers both causes: with palette and renderer both missing, only the palette is
    // ever named.
    if (!m_ReportedMissing)
        Engine::Log::Error("BlockColorChanger on '{}': {} is not set; the piece keeps its material",
                           GetSceneObject()->Name(), m_BlockColorParam ? "m_Renderer" : "m_BlockColorParam");
    m_ReportedMissing = true;
    return false;
}

} // namespace Games::Scenes::MainGame::Objects
