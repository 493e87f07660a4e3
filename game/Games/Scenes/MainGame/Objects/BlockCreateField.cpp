/*
 * Each frame turns time into charge, spends the charge on pooled blocks placed in the lowest empty
 * slots, and offers the block in the highest filled slot to a collector standing in the trigger.
 * Init must succeed first, since it sizes the slots. m_CreatedBlocks and m_CollectedConnections
 * run in parallel, one entry per slot, and m_CreatedBlockCount follows the filled ones, so the
 * three must change together. A collected block reports to OnCollect, which frees its slot and
 * writes the new count to the progress record.
 */
#include "Games/Scenes/MainGame/Objects/BlockCreateField.h"

#include "Games/Scenes/MainGame/Objects/BlockCreator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <fmt/format.h>

namespace Games::Scenes::MainGame::Objects {

// The rate, the limit and the progress record are not registered; they come from Init.
ENGINE_REGISTER_COMPONENT(BlockCreateField) {
    fields.Add("m_CollectHitBlock", &BlockCreateField::m_CollectHitBlock);
    fields.Add("m_Space", &BlockCreateField::m_Space);
    fields.Add("m_BlockParam", &BlockCreateField::m_BlockParam);
    fields.Add("m_BlockFieldParam", &BlockCreateField::m_BlockFieldParam);
    fields.Add("m_BlockCreateFieldParam", &BlockCreateField::m_BlockCreateFieldParam);
    fields.Add("m_BoxCollider", &BlockCreateField::m_BoxCollider);
    fields.Add("m_Frame", &BlockCreateField::m_Frame);
    fields.Add("m_Text", &BlockCreateField::m_Text);
    fields.Add("m_Scaler", &BlockCreateField::m_Scaler);
}

void BlockCreateField::Init(std::shared_ptr<ObjectData> saveData, int production, int productionLimit) {
    m_SaveData = std::move(saveData);
    m_Production = production;
    m_ProductionLimit = productionLimit;
    // On failure m_IsInited stays false, so Update and OnValidate do nothing. That is why the
    // layout and production code can use the params without null checks.
    if (!CheckSetup())
        return;
    // The grid comes before the saved blocks, because AddBlock can only fill slots that already
    // exist.
    UpdateCreateFieldSize();
    LoadCreatedBlocks();
    m_IsInited = true;
}

// Runs through all checks before answering, so one call logs every problem it finds. A missing
// frame or label is logged but does not fail the setup, as their users test for null.
bool BlockCreateField::CheckSetup() const {
    const std::string& owner = GetSceneObject()->Name();
    bool ok = true;
    auto missing = [&](const char* field) {
        Engine::Log::Error("BlockCreateField on '{}': {} is not set; the field stays idle", owner, field);
        ok = false;
    };
    if (!m_SaveData)
        missing("the progress record");
    if (!m_BlockParam)
        missing("m_BlockParam");
    if (!m_BlockFieldParam)
        missing("m_BlockFieldParam");
    if (!m_BlockCreateFieldParam)
        missing("m_BlockCreateFieldParam");
    if (!m_BoxCollider)
        missing("m_BoxCollider");
    // UpdateCreate divides the charge by the price, so zero must not get past this point.
    if (m_BlockParam && m_BlockParam->Price() < 1) {
        Engine::Log::Error("BlockCreateField on '{}': the block Price is {}; it must be at least 1", owner,
                           m_BlockParam->Price());
        ok = false;
    }
    // Width and depth divide the box size in UpdateCreateFieldSize.
    if (m_BlockParam && (m_BlockParam->Width() <= 0.0f || m_BlockParam->Depth() <= 0.0f)) {
        Engine::Log::Error("BlockCreateField on '{}': the block size {} x {} must be positive", owner,
                           m_BlockParam->Width(), m_BlockParam->Depth());
        ok = false;
    }
    if (!m_Frame)
        Engine::Log::Error("BlockCreateField on '{}': m_Frame is not set; the field shows no frame", owner);
    if (!m_Text)
        Engine::Log::Error("BlockCreateField on '{}': m_Text is not set; the field shows no label", owner);
    return ok;
}

int BlockCreateField::Price() const {
    return m_BlockParam->Price();
}

void BlockCreateField::SetRun(bool isEnabled) {
    // Repeating the current state must not toggle the trigger again, which would restart the
    // collect timer of a collector standing there.
    if (isEnabled == m_IsEnabled)
        return;
    // Set before the collider is toggled, because OnTriggerEnter drops entries while this is
    // false.
    m_IsEnabled = isEnabled;
    if (isEnabled) {
        if (m_Text)
            m_Text->SetColor(RUN_COLOR);
        if (m_Frame)
            m_Frame->SetColor(RUN_COLOR);
        UpdateText();
        if (m_BoxCollider) {
            m_BoxCollider->SetEnabled(false);
            m_BoxCollider->SetEnabled(true);
        }
    }
    SetEnabled(isEnabled);
}

void BlockCreateField::Update() {
    if (!m_IsInited)
        return;
    // Creation runs first, so a block made in this frame can be handed over in the same frame.
    UpdateCreate();
    UpdateCollect();
}

void BlockCreateField::OnDestroy() {
    m_CollectedConnections.clear();
}

void BlockCreateField::UpdateCreateFieldSize() {
    const Engine::Vector3 box = m_BoxCollider->Size();
    const float margin = m_BlockFieldParam->Margin();
    const float blockWidth = m_BlockParam->Width();
    const float blockDepth = m_BlockParam->Depth();

    // The designers' formula: it leaves room for the gaps of the whole-block count, so it can come
    // out below the number of blocks that would actually fit.
    const float columns = (box.x - 2.0f * margin) / blockWidth;
    // Example: a box 5.5 wide with margin 0.25, blocks 1 wide and gaps of 0.2 gives columns = 5.
    // Then 5 - 0.2 * 4 / 1 = 4.2, cut to 4 columns.
    m_XCount = static_cast<int>(columns - m_Space.x * (static_cast<float>(static_cast<int>(columns)) - 1.0f) /
                                              blockWidth);
    // No gap follows the last column, so one is taken off: 1.2 * 4 - 0.2 = 4.6 in the example
    // above. SlotPosition centres the grid with this extent.
    m_Width = (m_Space.x + blockWidth) * static_cast<float>(m_XCount) - m_Space.x;
    const float rows = (box.z - 2.0f * margin) / blockDepth;
    // The same formula along z; the y part of m_Space is the gap between rows.
    m_ZCount =
        static_cast<int>(rows - m_Space.y * (static_cast<float>(static_cast<int>(rows)) - 1.0f) / blockDepth);
    m_Depth = (m_Space.y + blockDepth) * static_cast<float>(m_ZCount) - m_Space.y;

    // Slots divide by both counts; a box too small for one block still gets one row and column.
    if (m_XCount < 1 || m_ZCount < 1) {
        Engine::Log::Error("BlockCreateField on '{}': the box {} x {} with margin {} holds {} x {} blocks; "
                           "one column and one row are used",
                           GetSceneObject()->Name(), box.x, box.z, margin, m_XCount, m_ZCount);
        if (m_XCount < 1) {
            m_XCount = 1;
            // For zero columns the formula above would leave an extent of -m_Space.x, so it is set
            // to one block here.
            m_Width = blockWidth;
        }
        if (m_ZCount < 1) {
            m_ZCount = 1;
            m_Depth = blockDepth;
        }
    }

    // Blocks keep their slot index when the limit changes. Going from 10 to 6 keeps slots 0 to 5
    // and sends blocks in 6 to 9 back to the pool, even if lower slots are empty. A negative limit
    // counts as 0, since the cast would otherwise make it a huge size.
    std::vector<Engine::Ref<Block>> slots(static_cast<size_t>(std::max(0, m_ProductionLimit)));
    std::vector<Engine::Connection> connections(slots.size());
    m_CollectedConnections.resize(m_CreatedBlocks.size());
    for (size_t i = 0; i < m_CreatedBlocks.size(); ++i) {
        Block* block = m_CreatedBlocks[i].Get();
        if (!block)
            continue;
        if (i < slots.size()) {
            slots[i] = m_CreatedBlocks[i];
            connections[i] = std::move(m_CollectedConnections[i]);
            continue;
        }
        // Disconnected before the block goes back, so its next use elsewhere is not reported to
        // this field.
        m_CollectedConnections[i].Disconnect();
        block->ReturnPool();
        --m_CreatedBlockCount;
    }
    m_CreatedBlocks = std::move(slots);
    m_CollectedConnections = std::move(connections);
    // Blocks that stay are moved as well, because new column or row counts change where a slot
    // lies.
    for (size_t i = 0; i < m_CreatedBlocks.size(); ++i)
        if (Block* block = m_CreatedBlocks[i].Get())
            PlaceBlocks(static_cast<int>(i), block);
}

void BlockCreateField::LoadCreatedBlocks() {
    // No charge is taken for saved blocks; it would push m_BlockChargeNum below zero and delay new
    // ones. A saved count above the limit is cut off at the limit.
    CreateBlocks(m_SaveData->CreatedBlockNum(), false);
}

Engine::Vector3 BlockCreateField::SlotPosition(int createIndex) const {
    // Callers can ask before Init, when both counts are still 0 and the divisions below would
    // fail; they get the field's own position.
    if (m_XCount < 1 || m_ZCount < 1 || !m_BlockParam)
        return GetTransform()->Position();
    // With 4 columns and 3 rows, index 17 gives column 17 % 4 = 1, row (17 / 4) % 3 = 1 and layer
    // 17 / 12 = 1.
    const int column = createIndex % m_XCount;
    const int row = (createIndex / m_XCount) % m_ZCount;
    const int layer = createIndex / (m_XCount * m_ZCount);
    const float blockWidth = m_BlockParam->Width();
    const float blockDepth = m_BlockParam->Depth();
    const Engine::Vector3 origin = GetTransform()->Position();
    // Half the extent minus half a block puts the outer block centres equally far from the middle.
    // With m_Width 4.6, blocks 1 wide and gaps of 0.2, column 0 lies at +1.8 and column 3 at 1.8 -
    // 3 * 1.2 = -1.8.
    return {
        origin.x + m_Width / 2.0f - blockWidth / 2.0f - static_cast<float>(column) * (blockWidth + m_Space.x),
        origin.y + static_cast<float>(layer) * m_BlockParam->Height(),
        origin.z + m_Depth / 2.0f - blockDepth / 2.0f - static_cast<float>(row) * (blockDepth + m_Space.y)};
}

void BlockCreateField::PlaceBlocks(int createIndex, Block* block) {
    block->GetTransform()->SetPosition(SlotPosition(createIndex));
}

// Takes the lowest gap, so holes left by collected blocks are filled before the pile grows.
// Returns -1 when no slot is empty, also when the limit is 0.
int BlockCreateField::SearchEmptyBlockIndex() const {
    for (size_t i = 0; i < m_CreatedBlocks.size(); ++i)
        if (!m_CreatedBlocks[i])
            return static_cast<int>(i);
    return -1;
}

bool BlockCreateField::AddBlock() {
    // The slot is found before the pool is asked, so no block is taken out without a place to lie.
    const int index = SearchEmptyBlockIndex();
    if (index < 0)
        return false;
    BlockCreator* creator = BlockCreator::Instance();
    if (!creator) {
        if (!m_ReportedNoCreator)
            Engine::Log::Error(
                "BlockCreateField on '{}': there is no BlockCreator in the scene; no block is placed",
                GetSceneObject()->Name());
        m_ReportedNoCreator = true;
        return false;
    }
    Block* block = creator->Get();
    if (!block)
        return false;
    // m_CollectHitBlock chooses between two ways of collecting: with it set the blocks keep their
    // colliders on and UpdateCollect stays out; without it UpdateCollect hands them over.
    block->SetEnableCollider(m_CollectHitBlock);
    m_CollectedConnections[static_cast<size_t>(index)] =
        block->OnCollectedAction().Connect(this, &BlockCreateField::OnCollect);
    m_CreatedBlocks[static_cast<size_t>(index)].Reset(block);
    ++m_CreatedBlockCount;
    PlaceBlocks(index, block);
    return true;
}

void BlockCreateField::CreateBlocks(int createNum, bool useCharge) {
    if (createNum < 1)
        return;
    // Ends at the production limit, at a failed AddBlock or after createNum placements. The last
    // two write the progress record once for the whole batch, not per block.
    for (int placement = 1;; ++placement) {
        // A full field reports nothing here: the next placement or collection does.
        if (m_CreatedBlockCount >= m_ProductionLimit) {
            // Charge left when the limit cuts a batch short is dropped, so it cannot turn into a
            // burst of blocks once slots open up.
            m_BlockChargeNum = 0.0f;
            return;
        }
        if (useCharge)
            m_BlockChargeNum -= static_cast<float>(Price());
        const bool added = AddBlock();
        if (!added || placement == createNum) {
            m_SaveData->UpdateCreateBlockNum(m_CreatedBlockCount);
            return;
        }
    }
}

void BlockCreateField::RemoveBlock(Block* block) {
    // The block must not be null, as null would match an empty slot and lower the count. A block
    // that lies in no slot changes nothing.
    for (size_t i = 0; i < m_CreatedBlocks.size(); ++i)
        if (m_CreatedBlocks[i].Get() == block) {
            m_CollectedConnections[i].Disconnect();
            m_CreatedBlocks[i].Reset();
            --m_CreatedBlockCount;
            return;
        }
}

// Last means the highest filled slot, so the pile is taken down from the top. After a lower gap
// was refilled, this is not the block placed most recently.
Block* BlockCreateField::GetLastBlock() const {
    for (size_t i = m_CreatedBlocks.size(); i-- > 0;)
        if (Block* block = m_CreatedBlocks[i].Get())
            return block;
    return nullptr;
}

void BlockCreateField::UpdateCreate() {
    // A full field gathers no charge; production resumes from what was left once a block is gone.
    if (m_CreatedBlockCount >= m_ProductionLimit)
        return;
    // With production 30 and price 10, a frame of 0.02 s adds 0.6, so a block comes about every 17
    // frames. The division below cuts to whole blocks: a charge of 25 makes 2 and leaves 5 for
    // later frames.
    m_BlockChargeNum += Engine::Time::DeltaTime() * static_cast<float>(m_Production);
    CreateBlocks(static_cast<int>(m_BlockChargeNum / static_cast<float>(Price())), true);
}

void BlockCreateField::UpdateCollect() {
    if (m_CollectHitBlock || !m_Collecter)
        return;
    if (!m_Collecter->CanCollect() || m_CreatedBlockCount <= 0) {
        // Waiting time does not add up while the collector cannot take blocks or none lie here, so
        // the next one again needs a full interval.
        m_ElapsedTime = 0.0f;
        return;
    }
    const float interval = m_BlockCreateFieldParam->CollectInterval();
    m_ElapsedTime += Engine::Time::DeltaTime();
    if (m_ElapsedTime < interval)
        return;
    // A long frame hands over several blocks: with interval 0.1 and 0.25 elapsed, two go and 0.05
    // remains. The conditions are tested on each pass because a hand-over can fill the collector
    // or empty the field. With an interval of 0 only the returns inside end the loop.
    do {
        IBlockCollecter* collecter = m_Collecter.Get();
        if (!collecter || !collecter->CanCollect() || m_CreatedBlockCount <= 0) {
            m_ElapsedTime = 0.0f;
            return;
        }
        Block* block = GetLastBlock();
        // Our own OnCollect, called by the block, empties the slot and reports the new count.
        if (!block || !block->OfferTo(*collecter))
            return;
        // Reached only after a successful hand-over. A refused offer keeps the elapsed time, so
        // the next frame tries again.
        m_ElapsedTime -= interval;
    } while (m_ElapsedTime >= interval);
}

void BlockCreateField::OnCollect(Block* block) {
    // The slot is freed first, so the record gets the count without this block.
    RemoveBlock(block);
    m_SaveData->UpdateCreateBlockNum(m_CreatedBlockCount);
}

void BlockCreateField::UpdateText() {
    // The label shows price units per second, not blocks: production 30 at price 10 reads 30/s
    // although 3 blocks appear each second.
    if (m_Text)
        m_Text->SetText(fmt::format("<sprite name=\"BlockIcon\">{}/s", m_Production));
}

void BlockCreateField::OnTriggerEnter(Engine::Collider& other) {
    if (!m_IsEnabled)
        return;
    auto* collecter = other.GetSceneObject()->GetComponent<IBlockCollecter>();
    if (!collecter)
        return;
    // A later collector replaces the earlier one; the field serves one at a time.
    m_Collecter.Reset(collecter);
    // The first block follows one full interval after stepping on.
    m_ElapsedTime = 0.0f;
    if (m_Scaler && m_BlockFieldParam)
        m_Scaler->Scale(Engine::Vector3(m_BlockFieldParam->EnterScale()),
                        m_BlockFieldParam->EnterScaleDuration());
}

void BlockCreateField::OnTriggerExit(Engine::Collider& other) {
    if (!m_IsEnabled)
        return;
    auto* collecter = other.GetSceneObject()->GetComponent<IBlockCollecter>();
    // Only the collector being served ends the hand-over by leaving; the exit of another one is
    // ignored.
    if (!collecter || m_Collecter.Get() != collecter)
        return;
    m_Collecter.Reset();
    if (m_Scaler && m_BlockFieldParam)
        m_Scaler->Scale(Engine::Vector3(1.0f), m_BlockFieldParam->EnterScaleDuration());
}

void BlockCreateField::SetProduction(int production, int productionLimit) {
    m_Production = production;
    m_ProductionLimit = productionLimit;
    // Both values are stored before this call, because it resizes the slots to the new limit.
    // Before Init it does nothing, and Init then overwrites the values.
    OnValidate();
}

void BlockCreateField::OnValidate() {
    // Only a field that has its grid can lay it out again.
    if (!m_IsInited)
        return;
    UpdateCreateFieldSize();
    // A stopped field keeps its old label; SetRun writes the current rate when it starts.
    if (m_IsEnabled)
        UpdateText();
}

} // namespace Games::Scenes::MainGame::Objects
