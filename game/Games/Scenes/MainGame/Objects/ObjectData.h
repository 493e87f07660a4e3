#pragma once
// The progress of one stage object while it runs: its state, what has been paid into it and what
// it needs, what must be completed before it appears, and how many blocks lie on its production
// field. It owns the rules Closed -> Opened -> Completed (states only rise) and announces every
// change; value events always come before state events, so a dependant that tests the saved
// records afterwards sees this object's new state.
#include "Games/Saves/SaveData.h"
#include "engine/core/Action.h"

#include <vector>

namespace Games::Scenes::MainGame::Objects {

class ObjectData {
public:
    // Stores the values, then applies the state rules (silently: nobody listens yet).
    ObjectData(int objectId, Saves::SaveData::ObjectData::State state,
               std::vector<int> needCompletedObjectIds, int paidBlockNum, int needBlockNum,
               int createdBlockNum);

    int ObjectId() const { return m_ObjectId; }
    Saves::SaveData::ObjectData::State State() const { return m_State; }
    int PaidBlockNum() const { return m_PaidBlockNum; }
    // Ids that must be completed first; 0 stands for no condition.
    const std::vector<int>& NeedCompletedObjectIds() const { return m_NeedCompletedObjectIds; }
    int NeedBlockNum() const { return m_NeedBlockNum; }
    int CreatedBlockNum() const { return m_CreatedBlockNum; }
    // Paid / needed; 1 when nothing is needed.
    float CreateProgress() const;

    // A persisted value (state, paid or created count) changed.
    Engine::Signal<>& OnChangedValueAction() { return m_OnChangedValueAction; }
    Engine::Signal<Saves::SaveData::ObjectData::State>& OnChangedStateAction() {
        return m_OnChangedStateAction;
    }
    // A payment was accepted; after the value and state events of that payment.
    Engine::Signal<>& OnPaidAction() { return m_OnPaidAction; }

    void SetState(Saves::SaveData::ObjectData::State state);
    void CheckState();
    // Adds a payment in price units, kept within 0..NeedBlockNum. Nothing happens for 0 or once
    // everything needed is paid. The payment that reaches the need completes the object.
    void AddPaidBlockNum(int paidBlockNum);
    void UpdateCreateBlockNum(int createBlockNum);
    bool ExistNeedCompletedObjectId(int objectId) const;
    // An edited table row: new prerequisites and need, kept silently (CheckState applies them).
    void SetTableValues(std::vector<int> needCompletedObjectIds, int needBlockNum);

private:
    // Every prerequisite has a saved record in state Completed.
    bool CheckAppearance() const;
    bool CheckComplete() const { return m_PaidBlockNum >= m_NeedBlockNum; }

    int m_ObjectId = 0;
    Saves::SaveData::ObjectData::State m_State = Saves::SaveData::ObjectData::State::Closed;
    int m_PaidBlockNum = 0;
    std::vector<int> m_NeedCompletedObjectIds;
    int m_NeedBlockNum = 0;
    int m_CreatedBlockNum = 0;
    Engine::Action<> m_OnChangedValueAction;
    Engine::Action<Saves::SaveData::ObjectData::State> m_OnChangedStateAction;
    Engine::Action<> m_OnPaidAction;
};

} // namespace Games::Scenes::MainGame::Objects
