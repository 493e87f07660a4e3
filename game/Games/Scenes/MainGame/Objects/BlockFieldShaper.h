#pragma once
// A field's shape settings kept next to it: its size in blocks and the parts that show that size
// (box, frame, label). Read by tools that lay a field out; it does nothing while the game runs.
#include "Games/Scenes/MainGame/Objects/BlockFieldParam.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

#include <memory>

namespace Games::Scenes::MainGame::Objects {

class BlockFieldShaper : public Engine::Component {
    ENGINE_COMPONENT(BlockFieldShaper)
public:
    // Field size in blocks along x and z.
    int Width() const { return m_Width; }
    int Depth() const { return m_Depth; }
    const std::shared_ptr<BlockFieldParam>& GetBlockFieldParam() const { return m_BlockFieldParam; }
    Engine::BoxCollider* Box() const { return m_Box.Get(); }
    Engine::SpriteRenderer* Frame() const { return m_Frame.Get(); }
    Engine::TextMesh* Text() const { return m_Text.Get(); }

private:
    int m_Width = 1;
    int m_Depth = 1;
    std::shared_ptr<BlockFieldParam> m_BlockFieldParam;
    Engine::Ref<Engine::BoxCollider> m_Box;
    Engine::Ref<Engine::SpriteRenderer> m_Frame;
    Engine::Ref<Engine::TextMesh> m_Text;
};

} // namespace Games::Scenes::MainGame::Objects
