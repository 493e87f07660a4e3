#pragma once
// Presents a stage object that opens during play: waits until no completion presentation holds
// the camera, moves the view to the object with its own virtual camera, pops its model in with a
// scale animation and a sound, announces the end of the appearance (the manager then rebuilds the
// navigation and starts idle walkers) and hands the view back. From saved progress it only shows
// the model.
#include "Games/Scenes/MainGame/Objects/StageObjectAppearanceDirectorParam.h"
#include "Games/Scenes/MainGame/Objects/StageObjectDirectorBase.h"
#include "Libraries/States/StateManager.h"
#include "Libraries/Transforms/Scaler.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Action.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <memory>
#include <vector>

namespace Games::Scenes::MainGame::Objects {

class StageObjectAppearanceDirector : public StageObjectDirectorBase {
    ENGINE_COMPONENT(StageObjectAppearanceDirector)
public:
    enum class State : int {
        None = 0,
        WaitOtherDirector = 1,
        CameraChangeToObject = 2,
        ObjectAppearance = 3,
        CameraUndo = 4,
    };

    // Hides the model; the camera and a running presentation are left alone.
    void Revert() override;
    // Skipped: shows the model. Live: (re)starts the presentation from its waiting step.
    void StartDirecting(bool isSkip) override;

    // Raised at the end of the appearance step, before the camera returns.
    Engine::Action<>& OnCompletedObjectAppearanceAction() { return m_OnCompletedObjectAppearanceAction; }

    State CurrState() const { return static_cast<State>(m_StateManager.CurrState()); }
    const std::vector<Engine::Ref<Libraries::Transforms::Scaler>>& Scalers() const { return m_Scalers; }

    // What the editor does when the component is reset: the camera becomes the first virtual
    // camera on this object or below it, the scalers every scaler there.
    void Reset();

protected:
    void Start() override;
    void Update() override;

private:
    // The machine is built at the first frame, or earlier by a presentation that cannot wait.
    void BuildStateManager();
    int WaitOtherDirectorState();
    int CameraChangeToObjectState();
    int ObjectAppearanceState();
    int CameraUndoState();

    std::shared_ptr<StageObjectAppearanceDirectorParam> m_StageObjectAppearanceDirectorParam;
    Engine::Ref<Engine::SceneObject> m_Root;
    std::vector<Engine::Ref<Libraries::Transforms::Scaler>> m_Scalers;
    // When set, the appearance is heard.
    Engine::Ref<Engine::Transform> m_EffectRoot;
    Libraries::States::StateManager<int> m_StateManager;
    Engine::Action<> m_OnCompletedObjectAppearanceAction;
};

} // namespace Games::Scenes::MainGame::Objects
