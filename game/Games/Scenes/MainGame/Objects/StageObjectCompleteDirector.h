#pragma once
// Presents the completion of an ordinary stage object: the view moves to the object with its own
// virtual camera, then the completed look goes in place (scale animation, full colouring, the
// completed model, switched-on components) with particle bursts and a sound, the end of the
// completion is announced (navigation rebuild and walker start), and the view goes back. While
// it runs, the manager's count of completion presentations holds appearance presentations and the
// result screen back. From saved progress the completed look goes in place at once.
#include "Games/Scenes/MainGame/Objects/ObjectColorChanger.h"
#include "Games/Scenes/MainGame/Objects/StageObjectDirectorBase.h"
#include "engine/core/Action.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <string>
#include <vector>

namespace Games::Scenes::MainGame::Objects {

class StageObjectCompleteDirector : public StageObjectDirectorBase {
    ENGINE_COMPONENT(StageObjectCompleteDirector)
public:
    enum class State : int { None = 0, CameraChangeToObject = 1, ObjectComplete = 2, CameraUndo = 3 };

    // A component switched on with the completed look, named by its object and its registered type,
    // since one object may carry several: {"m_Object": "Model/Body", "m_Type": "BoxCollider"}.
    struct SwitchableComponent {
        Engine::Ref<Engine::SceneObject> m_Object;
        std::string m_Type;

        // The first component of that type on the object, or null.
        Engine::Component* Find() const;
        static void RegisterFields(Engine::FieldList<SwitchableComponent>& fields);
    };

    StageObjectCompleteDirector();

    // Colours by progress, hides the completed model, switches the components off and lowers the
    // camera.
    void Revert() override;
    // Skipped: the completed look at once. Live: counts itself in with the manager and starts.
    void StartDirecting(bool isSkip) override;

    // Raised at the end of the completion step, before the camera returns.
    Engine::Action<>& OnCompletedStageObjectAction() { return OnCompletedAction(); }

    State CurrState() const { return static_cast<State>(CurrStateKey()); }

protected:
    void Awake() override;
    // The entry steps of the completion: scaling, colouring, model, components, effects, sound.
    void PlayObjectStep() override;
    // Counts itself out with the manager: waiting appearances and the result screen may go on.
    void OnCameraUndo() override;

private:
    void SetEnableComponents(bool enabled);

    Engine::Ref<ObjectColorChanger> m_ObjectColorChanger;
    Engine::Ref<Engine::Transform> m_EffectRoot;
    std::vector<Engine::Ref<Engine::Transform>> m_BlastEffectRoots;
    std::vector<Engine::Ref<Engine::Transform>> m_NonPlayerEffectRoots;
    std::vector<SwitchableComponent> m_EnableComponents;
};

} // namespace Games::Scenes::MainGame::Objects
