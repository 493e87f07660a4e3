#pragma once
// Shows one block or object piece in its palette colour, or in the plain base material. Blocks
// draw their colour at random once; object pieces have theirs set in the scene.
#include "Games/Scenes/MainGame/Objects/BlockColorParam.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/DrawnComponent.h"

#include <memory>

namespace Games::Scenes::MainGame::Objects {

class BlockColorChanger : public Engine::Component {
    ENGINE_COMPONENT(BlockColorChanger)
public:
    // With isRandom a new palette index is drawn first; then the shared material of the index
    // goes on the renderer.
    void Coloring(bool isRandom);
    void Decoloring();

    int SelectColorIndex() const { return m_SelectColorIndex; }
    // The palette the index is read from (an object's own palette, set by its ObjectColorChanger).
    void SetBlockColorParam(std::shared_ptr<BlockColorParam> palette) {
        m_BlockColorParam = std::move(palette);
    }
    // The renderer switched: the one set in the scene, else the one on this object.
    Engine::DrawnComponent* GetRenderer();

private:
    // Both the palette and a renderer are there; reports the missing one once otherwise.
    bool IsReady();

    Engine::Ref<Engine::DrawnComponent> m_Renderer;
    std::shared_ptr<BlockColorParam> m_BlockColorParam;
    int m_SelectColorIndex = 0;
    bool m_ReportedMissing = false;
};

} // namespace Games::Scenes::MainGame::Objects
