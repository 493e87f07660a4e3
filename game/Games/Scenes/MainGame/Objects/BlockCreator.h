#pragma once
// Owns the scene's one pool of blocks. Blocks are made from the block template when no free one is
// left, up to m_MaxCreate, and are never destroyed during play.
#include "Games/Scenes/MainGame/Objects/Block.h"
#include "Libraries/ObjectPools/ObjectPool.h"
#include "Libraries/Singletons/SingletonBehaviour.h"
#include "engine/scene/Template.h"

#include <memory>

namespace Games::Scenes::MainGame::Objects {

class BlockCreator : public Libraries::Singletons::SingletonBehaviour<BlockCreator> {
    ENGINE_COMPONENT(BlockCreator)
public:
    // A free block, active, upright, on the Block layer; null when m_MaxCreate blocks are in use.
    Block* Get();
    void Release(Block* block);
    // The pool exists (from the first frame on).
    bool IsInited() const { return m_IsInited; }
    const Libraries::ObjectPools::ObjectPool<Block>* Pool() const { return m_Pool.get(); }

protected:
    void Start() override;

private:
    Block* CreateBlock();

    std::shared_ptr<Engine::Template> m_Block;
    int m_DefaultCapacity = 0;
    int m_MaxCreate = 0;
    std::unique_ptr<Libraries::ObjectPools::ObjectPool<Block>> m_Pool;
    bool m_IsInited = false;
    bool m_ReportedNotInited = false;
};

} // namespace Games::Scenes::MainGame::Objects
