/*
 * Turns one object's table row and save record into what the stage shows, and writes progress
 * back. Init copies the row, builds the shared progress record and hands it to the fields;
 * ApplyState makes the first display. From then on the record's events drive this class: value
 * changes are saved first, state changes are then shown and announced, and an accepted payment
 * recolours the pieces last. A null progress record marks an object that could not be initialised,
 * and the methods using it leave such an object alone.
 */
#include "Games/Scenes/MainGame/Objects/StageObject.h"

#include "Games/Saves/SaveDataManager.h"
#include "Games/Scenes/MainGame/Objects/StageObjectManager.h"
#include "engine/core/Log.h"

#include <vector>

namespace Games::Scenes::MainGame::Objects {

ENGINE_REGISTER_COMPONENT(StageObject) {
    fields.Add("m_ObjectId", &StageObject::m_ObjectId);
    fields.Add("m_FirstMaxCreate", &StageObject::m_FirstMaxCreate);
    fields.Add("m_BlockPaymentField", &StageObject::m_BlockPaymentField);
    fields.Add("m_ObjectColorChanger", &StageObject::m_ObjectColorChanger);
    fields.Add("m_BlockCreateField", &StageObject::m_BlockCreateField);
    fields.Add("m_AppearanceDirector", &StageObject::m_AppearanceDirector);
    fields.Add("m_CompleteDirector", &StageObject::m_CompleteDirector);
}

// Each failure returns with m_ObjectData still null, so a later call starts over; once the record
// exists, further calls do nothing.
void StageObject::Init() {
    // The fields keep the record they were given, so it is built once per scene.
    if (m_ObjectData)
        return;
    DataTables::ObjectTable* table = DataTables::ObjectTable::Instance();
    if (!table || !table->IsLoaded()) {
        Engine::Log::Error("StageObject '{}': the object table is not loaded; object {} stays closed",
                           GetSceneObject()->Name(), m_ObjectId);
        return;
    }
    const DataTables::ObjectTable::Data* row = table->GetData(m_ObjectId);
    if (!row) {
        m_ObjectTableData.reset();
        // A table of no rows has said so once already; one line per object would only repeat it.
        if (!table->Elements() || !table->Elements()->empty())
            Engine::Log::Error("不明なオブジェクトIDです. ID[{}] (no row of the object table has this id; "
                               "'{}' is left without progress)",
                               m_ObjectId, GetSceneObject()->Name());
        return;
    }
    // A copy, so the row kept here does not depend on the table's own storage. LoadObjectData
    // reads it and must run after this line.
    m_ObjectTableData = *row;
    if (!LoadObjectData())
        return;
    if (m_BlockPaymentField)
        m_BlockPaymentField->Init(m_ObjectData, m_ObjectTableData->NeedBlockNum);
    if (m_BlockCreateField)
        m_BlockCreateField->Init(m_ObjectData, m_ObjectTableData->Production,
                                 m_ObjectTableData->ProductionLimit);
}

void StageObject::ApplyState(bool immediate) {
    if (!m_ObjectData)
        return;
    // Set before the display, so a state change raised from here on is presented by OnChangedState
    // instead of being dropped.
    m_IsShown = true;
    ChangeDispModel(m_ObjectData->State(), immediate);
}

void StageObject::CheckState() {
    if (m_ObjectData)
        m_ObjectData->CheckState();
}

void StageObject::ApplyTableRow(const DataTables::ObjectTable::Data& row) {
    m_ObjectTableData = row;
    if (!m_ObjectData)
        return;
    // This changes the needs without raising events, so the displayed state stays as it was until
    // CheckState runs.
    m_ObjectData->SetTableValues(row.CompletedIds, row.NeedBlockNum);
    if (BlockPaymentField* payment = m_BlockPaymentField.Get())
        payment->SetNeedBlockNum(row.NeedBlockNum);
    if (BlockCreateField* create = m_BlockCreateField.Get())
        create->SetProduction(row.Production, row.ProductionLimit);
}

bool StageObject::ExistNeedCompletedObjectId(int objectId) const {
    return m_ObjectData && m_ObjectData->ExistNeedCompletedObjectId(objectId);
}

void StageObject::Start() {
    if (StageObjectManager* manager = StageObjectManager::Instance())
        manager->AddObject(this);
    else
        Engine::Log::Error("StageObject '{}': no StageObjectManager in the loaded scenes; object {} is not "
                           "initialised",
                           GetSceneObject()->Name(), m_ObjectId);
    // Hidden until ChangeDispModel picks the display; an object whose Init fails keeps it hidden.
    // With both fields on separate objects, only the payment field's object is switched here.
    m_BlockField.Reset(GetBlockField());
    if (m_BlockField)
        m_BlockField->SetActive(false);
}

void StageObject::OnDestroy() {
    if (!m_ObjectData)
        return;
    // Disconnected before the record is let go: the fields may still hold it, and an event it
    // raised later would call into a destroyed object.
    m_ObjectDataConnections = {};
    m_ObjectData.reset();
}

Engine::SceneObject* StageObject::GetBlockField() const {
    if (m_BlockPaymentField)
        return m_BlockPaymentField->GetSceneObject();
    if (m_BlockCreateField)
        return m_BlockCreateField->GetSceneObject();
    return nullptr;
}

bool StageObject::LoadObjectData() {
    Saves::SaveDataManager* saves = Saves::SaveDataManager::Instance();
    Saves::SaveData* saveData = saves ? saves->SaveData() : nullptr;
    if (!saveData) {
        Engine::Log::Error("StageObject '{}': no save data is loaded; object {} stays closed",
                           GetSceneObject()->Name(), m_ObjectId);
        return false;
    }
    // Requires m_ObjectTableData to be set, which Init does just before the call.
    const DataTables::ObjectTable::Data& row = *m_ObjectTableData;
    Saves::SaveData::ObjectData* record = saveData->GetObjectData(m_ObjectId);
    if (!record) {
        // First state of an object without a save record. Prerequisites win: a row with both
        // prerequisites and a need starts Closed, one with only a need starts Opened, and one with
        // neither is Completed from the beginning.
        ObjectState state = ObjectState::Completed;
        if (row.HaveAppearanceCondition())
            state = ObjectState::Closed;
        else if (row.HaveCompleteCondition())
            state = ObjectState::Opened;
        record = &saveData->AddNewObjectData(m_ObjectId, state, m_FirstMaxCreate ? row.ProductionLimit : 0);
    }
    // Paid and created counts come from the save, the need from the current table. With 30 paid
    // and a need lowered from 50 to 25, a record saved as Opened comes out of the constructor as
    // Completed.
    m_ObjectData = std::make_shared<Objects::ObjectData>(
        record->object_id, record->state, std::vector<int>(row.CompletedIds.begin(), row.CompletedIds.end()),
        record->paid_block_num, row.NeedBlockNum, record->created_block_num);
    // The rules may move a state written under another table (a lowered need, a new row): the
    // record follows, since the objects that wait for this one test the records.
    record->state = m_ObjectData->State();
    m_ObjectDataConnections = {
        m_ObjectData->OnChangedValueAction().Connect(this, &StageObject::OnChangedSaveValue),
        m_ObjectData->OnChangedStateAction().Connect(this, &StageObject::OnChangedState),
        m_ObjectData->OnPaidAction().Connect(this, &StageObject::OnPaidBlock)};
    return true;
}

// Sets the fields and directors for the given state without looking at the previous one, so jumps
// such as Closed to Completed need no steps between.
void StageObject::ChangeDispModel(ObjectState state, bool immediate) {
    BlockPaymentField* payment = m_BlockPaymentField.Get();
    BlockCreateField* create = m_BlockCreateField.Get();
    Engine::SceneObject* blockField = m_BlockField.Get();
    StageObjectDirectorBase* appearance = m_AppearanceDirector.Get();
    StageObjectDirectorBase* complete = m_CompleteDirector.Get();
    switch (state) {
    case ObjectState::Completed:
        // A payment field alone disappears on completion. When both fields share one object, it
        // stays active for production.
        if (blockField)
            blockField->SetActive(create != nullptr);
        // The block field is the payment field's object: with the fields apart, only it goes.
        if (payment && create && payment->GetSceneObject() != create->GetSceneObject())
            payment->GetSceneObject()->SetActive(false);
        // Skipped even for a live change: the model only has to be visible here, since the
        // completion is what gets presented.
        if (appearance)
            appearance->StartDirecting(true);
        if (complete)
            complete->StartDirecting(immediate);
        break;
    case ObjectState::Opened:
        if (blockField)
            blockField->SetActive(payment != nullptr);
        if (appearance)
            appearance->StartDirecting(immediate);
        if (complete)
            complete->Revert();
        break;
    case ObjectState::Closed:
        if (blockField)
            blockField->SetActive(false);
        if (appearance)
            appearance->Revert();
        if (complete)
            complete->Revert();
        break;
    }
    // At most one field runs: payment while Opened, production while Completed, neither while
    // Closed. This follows the activation above, so a field is started after its object's
    // visibility is settled.
    if (payment)
        payment->SetRun(state == ObjectState::Opened);
    if (create)
        create->SetRun(state == ObjectState::Completed);
    m_CurrentState = state;
}

void StageObject::OnChangedSaveValue() {
    Saves::SaveDataManager* saves = Saves::SaveDataManager::Instance();
    Saves::SaveData* saveData = saves ? saves->SaveData() : nullptr;
    Saves::SaveData::ObjectData* record = saveData ? saveData->GetObjectData(m_ObjectId) : nullptr;
    // A stage reset replaced the save data in this frame: the change goes with the old progress.
    if (!record)
        return;
    // Opening and completing are worth a write at once; counts follow within the save interval.
    const bool stateChanged = record->state != m_ObjectData->State();
    // The comparison above has to come before this copy, or the states would always match. With a
    // need of 100, going from 90 to 95 paid asks for an ordinary save; going from 95 to 100
    // completes the object and saves at once.
    record->state = m_ObjectData->State();
    record->paid_block_num = m_ObjectData->PaidBlockNum();
    record->created_block_num = m_ObjectData->CreatedBlockNum();
    if (stateChanged)
        saves->SaveCurrentProgressAtOnce();
    else
        saves->SaveCurrentProgress();
}

void StageObject::OnChangedState(ObjectState state) {
    // A state that moves while the stage loads is shown at once by the manager's ApplyState.
    if (!m_IsShown)
        return;
    // Live changes always present themselves.
    ChangeDispModel(state, false);
    // Listeners run last, when the save record, the display and m_CurrentState already hold the
    // new state, so they can test any of them. A change to Closed is not announced.
    if (state == ObjectState::Completed)
        m_OnCompleteAction.Invoke(this);
    else if (state == ObjectState::Opened)
        m_OnAppearanceAction.Invoke(this);
}

void StageObject::OnPaidBlock() {
    // The paid event follows the state event, so the payment that completes the object is coloured
    // as complete.
    if (m_ObjectColorChanger)
        m_ObjectColorChanger->Coloring();
}

} // namespace Games::Scenes::MainGame::Objects
