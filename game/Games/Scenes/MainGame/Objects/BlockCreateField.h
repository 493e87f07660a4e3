#pragma once
// A stage object's production area on the ground. While it runs it turns time into blocks at the
// object's production rate and lays them out in a grid inside its box, stacking upwards when a
// layer is full, up to the production limit. A collector standing on it is handed the most
// recently placed block once per collect interval. The lying count is part of the object's
// progress, so a reloaded stage shows the same pile.
#include "Games/Scenes/MainGame/Objects/Block.h"
#include "Games/Scenes/MainGame/Objects/BlockCreateFieldParam.h"
#include "Games/Scenes/MainGame/Objects/BlockFieldParam.h"
#include "Games/Scenes/MainGame/Objects/BlockParam.h"
#include "Games/Scenes/MainGame/Objects/IBlockCollecter.h"
#include "Games/Scenes/MainGame/Objects/ObjectData.h"
#include "Libraries/Transforms/Scaler.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

#include <memory>
#include <vector>

namespace Games::Scenes::MainGame::Objects {

class BlockCreateField : public Engine::Behaviour {
    ENGINE_COMPONENT(BlockCreateField)
public:
    // Colour of the frame and label once the field runs: RGBA (255, 200, 0, 255).
    static constexpr Engine::Color RUN_COLOR{1.0f, 200.0f / 255.0f, 0.0f, 1.0f};

    // Once, by the stage object: computes the grid and lays out the saved blocks (the block pool
    // must exist). `production` is in price units per second, `productionLimit` in blocks.
    void Init(std::shared_ptr<ObjectData> saveData, int production, int productionLimit);
    // Starts or stops production and hand-over. Starting also switches the trigger off and on, so
    // a collector already standing on the field is reported as entering.
    void SetRun(bool isEnabled);

    bool IsInited() const { return m_IsInited; }
    bool IsRunning() const { return m_IsEnabled; }
    bool CollectHitBlock() const { return m_CollectHitBlock; }
    int Production() const { return m_Production; }
    int ProductionLimit() const { return m_ProductionLimit; }
    // Grid columns (x) and rows (z) of one layer, and the layer's extent along x and z.
    int XCount() const { return m_XCount; }
    int ZCount() const { return m_ZCount; }
    float Width() const { return m_Width; }
    float Depth() const { return m_Depth; }
    // Produced price units not yet turned into blocks.
    float BlockChargeNum() const { return m_BlockChargeNum; }
    int CreatedBlockCount() const { return m_CreatedBlockCount; }
    // The grid slots, one per block of the production limit; an empty slot holds none.
    const std::vector<Engine::Ref<Block>>& CreatedBlocks() const { return m_CreatedBlocks; }
    IBlockCollecter* Collecter() const { return m_Collecter.Get(); }
    // World position of a slot: slot 0 is the +x +z corner, columns run towards -x, rows towards
    // -z, and each full layer sits one block height higher.
    Engine::Vector3 SlotPosition(int createIndex) const;

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    void OnValidate() override;
    // An edited table row's rate and limit (live reload).
    void SetProduction(int production, int productionLimit);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    // Grid counts from the box, and the slot array resized to the production limit.
    void UpdateCreateFieldSize();
    void LoadCreatedBlocks();
    void PlaceBlocks(int createIndex, Block* block);
    int SearchEmptyBlockIndex() const;
    bool AddBlock();
    void CreateBlocks(int createNum, bool useCharge);
    void RemoveBlock(Block* block);
    Block* GetLastBlock() const;
    void UpdateCreate();
    void UpdateCollect();
    void UpdateText();
    void OnCollect(Block* block);
    // The params and references the field cannot work without; logs what is missing.
    bool CheckSetup() const;
    int Price() const;

    bool m_CollectHitBlock = false;
    Engine::Vector2 m_Space{0.0f};
    int m_ProductionLimit = 0;
    int m_Production = 0;
    std::shared_ptr<BlockParam> m_BlockParam;
    std::shared_ptr<BlockFieldParam> m_BlockFieldParam;
    std::shared_ptr<BlockCreateFieldParam> m_BlockCreateFieldParam;
    Engine::Ref<Engine::BoxCollider> m_BoxCollider;
    Engine::Ref<Engine::SpriteRenderer> m_Frame;
    Engine::Ref<Engine::TextMesh> m_Text;
    Engine::Ref<Libraries::Transforms::Scaler> m_Scaler;
    bool m_IsInited = false;
    bool m_IsEnabled = false;
    // Shared with the stage object: the record stays valid for as long as this field holds it.
    std::shared_ptr<ObjectData> m_SaveData;
    int m_XCount = 0;
    int m_ZCount = 0;
    float m_Width = 0.0f;
    float m_Depth = 0.0f;
    float m_BlockChargeNum = 0.0f;
    std::vector<Engine::Ref<Block>> m_CreatedBlocks;
    // Per slot: the lying block's collection, heard while it lies there.
    std::vector<Engine::Connection> m_CollectedConnections;
    int m_CreatedBlockCount = 0;
    Engine::Ref<IBlockCollecter> m_Collecter;
    float m_ElapsedTime = 0.0f;
    bool m_ReportedNoCreator = false;
};

} // namespace Games::Scenes::MainGame::Objects
