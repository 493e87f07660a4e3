/*
 * Start builds the pool from callbacks that make, hand out, take back and destroy a block; after
 * that Get and Release pass straight through to it. Making a block can fail and give null, so the
 * other callbacks test for it. Before Start, Get returns null and logs once, while Release does
 * nothing.
 */
#include "Games/Scenes/MainGame/Objects/BlockCreator.h"

#include "GameDefine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Games::Scenes::MainGame::Objects {

ENGINE_REGISTER_COMPONENT(BlockCreator) {
    fields.Base<Libraries::Singletons::SingletonBehaviour<BlockCreator>>();
    fields.Add("m_Block", &BlockCreator::m_Block);
    fields.Add("m_DefaultCapacity", &BlockCreator::m_DefaultCapacity);
    fields.Add("m_MaxCreate", &BlockCreator::m_MaxCreate);
}

void BlockCreator::Start() {
    // The pool is built even without a template; CreateBlock then returns null, which callers of
    // Get must handle.
    if (!m_Block)
        Engine::Log::Error("BlockCreator on '{}': m_Block is not set; no block can be made",
                           GetSceneObject()->Name());
    m_Pool = std::make_unique<Libraries::ObjectPools::ObjectPool<Block>>(
        [this] { return CreateBlock(); },
        [](Block* block) {
            if (!block)
                return;
            // Resets what an earlier use may have changed. Position is not touched, so the caller
            // has to place the block.
            block->GetTransform()->SetRotation(Engine::Math::Identity());
            block->GetSceneObject()->SetLayer(static_cast<int>(GameDefine::Layer::Block));
            block->GetSceneObject()->SetActive(true);
        },
        [](Block* block) {
            if (block)
                block->GetSceneObject()->SetActive(false);
        },
        [](Block* block) {
            if (block)
                Engine::World::Current().Destroy(block->GetSceneObject());
        },
        true, m_DefaultCapacity, m_MaxCreate);
    m_IsInited = true;
}

Block* BlockCreator::CreateBlock() {
    if (!m_Block)
        return nullptr;
    Engine::SceneObject* object = Engine::Instantiate(*m_Block);
    if (!object)
        return nullptr;
    Block* block = object->GetComponent<Block>();
    if (!block) {
        Engine::Log::Error("BlockCreator: template '{}' has no Block component at its root", m_Block->Path());
        // The instance already exists in the world, so it is destroyed here; otherwise each failed
        // attempt would leave one behind.
        Engine::World::Current().Destroy(object);
        return nullptr;
    }
    // The block gets a plain pointer to the pool, which this component keeps owning.
    block->Init(m_Pool.get());
    return block;
}

Block* BlockCreator::Get() {
    if (!m_Pool) {
        if (!m_ReportedNotInited)
            Engine::Log::Error(
                "BlockCreator on '{}': a block was asked for before the pool exists (its first frame)",
                GetSceneObject()->Name());
        m_ReportedNotInited = true;
        return nullptr;
    }
    return m_Pool->Get();
}

void BlockCreator::Release(Block* block) {
    if (m_Pool)
        m_Pool->Release(block);
}

} // namespace Games::Scenes::MainGame::Objects
