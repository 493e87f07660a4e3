/*
 * Keeps one object's amounts and state in step and tells listeners about changes through three
 * signals. Payments and re-checks both reach SetState, which raises the value event before the
 * state event. Prerequisites are looked up in the saved records and not in other running objects,
 * so a listener of the value event has to write the new state to the save before dependants are
 * checked again.
 */
#include "Games/Scenes/MainGame/Objects/ObjectData.h"

#include "Games/Saves/SaveDataManager.h"

#include <algorithm>

namespace Games::Scenes::MainGame::Objects {

// The member State() hides the type inside the class, so the type gets a name of its own here.
using ObjectState = Saves::SaveData::ObjectData::State;

ObjectData::ObjectData(int objectId, ObjectState state, std::vector<int> needCompletedObjectIds,
                       int paidBlockNum, int needBlockNum, int createdBlockNum)
    : m_ObjectId(objectId), m_State(state), m_PaidBlockNum(paidBlockNum),
      m_NeedCompletedObjectIds(std::move(needCompletedObjectIds)), m_NeedBlockNum(needBlockNum),
      m_CreatedBlockNum(createdBlockNum) {
    CheckState();
}

float ObjectData::CreateProgress() const {
    if (m_NeedBlockNum < 1)
        return 1.0f;
    return static_cast<float>(m_PaidBlockNum) / static_cast<float>(m_NeedBlockNum);
}

void ObjectData::SetState(ObjectState state) {
    if (state == m_State)
        return;
    m_State = state;
    m_OnChangedValueAction.Invoke();
    m_OnChangedStateAction.Invoke(state);
}

void ObjectData::SetTableValues(std::vector<int> needCompletedObjectIds, int needBlockNum) {
    m_NeedCompletedObjectIds = std::move(needCompletedObjectIds);
    m_NeedBlockNum = needBlockNum;
    // With 8 paid and the need lowered to 5, paid becomes 5; a negative need gives 0. A completed
    // object stays completed when the need rises, as CheckState never lowers a state.
    m_PaidBlockNum = std::min(m_PaidBlockNum, std::max(0, m_NeedBlockNum));
}

void ObjectData::CheckState() {
    ObjectState next = m_State;
    switch (m_State) {
    case ObjectState::Closed:
        // An object whose need is already met, such as one with a need of 0, goes from Closed
        // straight to Completed and raises no event for Opened.
        if (CheckAppearance())
            next = CheckComplete() ? ObjectState::Completed : ObjectState::Opened;
        break;
    case ObjectState::Opened:
        if (CheckComplete())
            next = ObjectState::Completed;
        break;
    default:
        break;
    }
    SetState(next);
}

void ObjectData::AddPaidBlockNum(int paidBlockNum) {
    if (paidBlockNum == 0 || m_PaidBlockNum >= m_NeedBlockNum)
        return;
    const int total = m_PaidBlockNum + paidBlockNum;
    // With 8 of 10 paid, a price of 5 gives 10 and the surplus 3 is dropped.
    m_PaidBlockNum = std::max(0, std::min(total, m_NeedBlockNum));
    if (m_PaidBlockNum < m_NeedBlockNum || m_State == ObjectState::Completed)
        m_OnChangedValueAction.Invoke(); // a completed object gets no state event to carry the change
    else
        SetState(ObjectState::Completed);
    m_OnPaidAction.Invoke();
}

void ObjectData::UpdateCreateBlockNum(int createBlockNum) {
    if (createBlockNum == m_CreatedBlockNum)
        return;
    m_CreatedBlockNum = createBlockNum;
    m_OnChangedValueAction.Invoke();
}

bool ObjectData::ExistNeedCompletedObjectId(int objectId) const {
    return std::find(m_NeedCompletedObjectIds.begin(), m_NeedCompletedObjectIds.end(), objectId) !=
           m_NeedCompletedObjectIds.end();
}

bool ObjectData::CheckAppearance() const {
    Saves::SaveDataManager* manager = Saves::SaveDataManager::Instance();
    const Saves::SaveData* saveData = manager ? manager->SaveData() : nullptr;
    // An empty list or one of zeros passes; the first id without a completed record fails the
    // whole check.
    for (int id : m_NeedCompletedObjectIds) {
        if (id == 0)
            continue;
        // No save data at all means no record of any prerequisite.
        const Saves::SaveData::ObjectData* record = saveData ? saveData->GetObjectData(id) : nullptr;
        if (!record || record->state != ObjectState::Completed)
            return false;
    }
    return true;
}

} // namespace Games::Scenes::MainGame::Objects
