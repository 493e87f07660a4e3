#pragma once
// One buildable thing on the stage. For its object id it ties together the object table's row,
// the saved record, the runtime progress record, its payment and production fields, its colour
// changer and its two presentation directors; it decides what each progress state shows, plays or
// skips the presentations, writes every progress change back into the save file and tells the
// stage object manager when it appears or completes.
//
// The directors are referenced as components of their scene objects, so each director sits on an
// object of its own.
#include "Games/DataTables/ObjectTable.h"
#include "Games/Saves/SaveData.h"
#include "Games/Scenes/MainGame/Objects/BlockCreateField.h"
#include "Games/Scenes/MainGame/Objects/BlockPaymentField.h"
#include "Games/Scenes/MainGame/Objects/IObjectDataOwner.h"
#include "Games/Scenes/MainGame/Objects/ObjectColorChanger.h"
#include "Games/Scenes/MainGame/Objects/ObjectData.h"
#include "Games/Scenes/MainGame/Objects/StageObjectDirectorBase.h"
#include "engine/core/Action.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <array>
#include <memory>
#include <optional>

namespace Games::Scenes::MainGame::Objects {

class StageObject : public Engine::Behaviour, public IObjectDataOwner {
    ENGINE_COMPONENT(StageObject)
public:
    using ObjectState = Saves::SaveData::ObjectData::State;

    int ObjectId() const { return m_ObjectId; }
    // Null before Init, and for an id the table lacks.
    Objects::ObjectData* ObjectData() const override { return m_ObjectData.get(); }
    // The state whose display was applied last.
    ObjectState CurrentState() const { return m_CurrentState; }
    // The object's fields; null where it has none.
    BlockPaymentField* PaymentField() const { return m_BlockPaymentField.Get(); }
    BlockCreateField* CreateField() const { return m_BlockCreateField.Get(); }
    // The table row found by Init, or null.
    const DataTables::ObjectTable::Data* ObjectTableData() const {
        return m_ObjectTableData ? &*m_ObjectTableData : nullptr;
    }
    // The payment field's object, else the production field's; null without fields.
    Engine::SceneObject* BlockField() const { return m_BlockField.Get(); }

    // Raised when the state changes to Completed, and to Opened.
    Engine::Signal<StageObject*>& OnCompleteAction() { return m_OnCompleteAction; }
    Engine::Signal<StageObject*>& OnAppearanceAction() { return m_OnAppearanceAction; }

    // Once, by the manager after every object has registered: finds the row, builds the progress
    // record from the save and initialises the fields.
    void Init();
    // Shows the record's state; immediate skips the presentations (loading). Until the first call
    // a state change only reaches the save record: nothing is shown or announced.
    void ApplyState(bool immediate);
    void CheckState();
    bool ExistNeedCompletedObjectId(int objectId) const;
    // An edited row of the table (live reload): need, production and limits go to the progress
    // record and the fields; the caller re-tests the states afterwards.
    void ApplyTableRow(const DataTables::ObjectTable::Data& row);

    // Connects a callback to the end of the appearance presentation for as long as the returned
    // connection lives; an empty connection without a director that presents an appearance in
    // that slot. Unregist ends it early (as does dropping the connection).
    template <typename C>
    [[nodiscard]] Engine::Connection RegistOnCompletedObjectAppearanceAction(C* target, void (C::*method)()) {
        if (Engine::Signal<>* event = CompletedAction(m_AppearanceDirector.Get(), Presentation::Appearance))
            return event->Connect(target, method);
        return {};
    }
    static void UnregistOnCompletedObjectAppearanceAction(Engine::Connection& connection) {
        connection.Disconnect();
    }
    // The same for the end of the completion step, from a director that presents a completion.
    template <typename C>
    [[nodiscard]] Engine::Connection RegistOnCompletedStageObjectAction(C* target, void (C::*method)()) {
        if (Engine::Signal<>* event = CompletedAction(m_CompleteDirector.Get(), Presentation::Completion))
            return event->Connect(target, method);
        return {};
    }
    static void UnregistOnCompletedStageObjectAction(Engine::Connection& connection) {
        connection.Disconnect();
    }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    using Presentation = StageObjectDirectorBase::Presentation;
    // The director's completion event when it presents what its slot expects, else null.
    static Engine::Signal<>* CompletedAction(StageObjectDirectorBase* director, Presentation presentation) {
        return director && director->Presents() == presentation ? &director->OnCompletedAction() : nullptr;
    }
    Engine::SceneObject* GetBlockField() const;
    // False, with the reason logged, when there is no save data to build from.
    bool LoadObjectData();
    void ChangeDispModel(ObjectState state, bool immediate);
    void OnChangedSaveValue();
    void OnChangedState(ObjectState state);
    void OnPaidBlock();

    int m_ObjectId = 0;
    // A new save record starts with a full production field.
    bool m_FirstMaxCreate = false;
    Engine::Ref<BlockPaymentField> m_BlockPaymentField;
    Engine::Ref<ObjectColorChanger> m_ObjectColorChanger;
    Engine::Ref<BlockCreateField> m_BlockCreateField;
    Engine::Ref<StageObjectDirectorBase> m_AppearanceDirector;
    Engine::Ref<StageObjectDirectorBase> m_CompleteDirector;
    std::optional<DataTables::ObjectTable::Data> m_ObjectTableData;
    Engine::Ref<Engine::SceneObject> m_BlockField;
    // Shared with the fields, which may outlive this object by a frame in a scene's teardown.
    std::shared_ptr<Objects::ObjectData> m_ObjectData;
    // The record's value, state and paid events, heard until OnDestroy.
    std::array<Engine::Connection, 3> m_ObjectDataConnections;
    Engine::Action<StageObject*> m_OnCompleteAction;
    Engine::Action<StageObject*> m_OnAppearanceAction;
    ObjectState m_CurrentState = ObjectState::Closed;
    // ApplyState has shown the record's state: from then on state changes are presented live.
    bool m_IsShown = false;
};

} // namespace Games::Scenes::MainGame::Objects
