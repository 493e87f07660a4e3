#pragma once
// Presents a stage object that opens during play: waits until no completion presentation holds
// the camera, moves the view to the object with its own virtual camera, pops its model in with a
// scale animation and a sound, announces the end of the appearance (the manager then rebuilds the
// navigation and starts idle walkers) and hands the view back. From saved progress it only shows
// the model.
#include "Games/Scenes/MainGame/Objects/StageObjectDirectorBase.h"
#include "engine/core/Action.h"
#include "engine/core/Ref.h"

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

    StageObjectAppearanceDirector();

    // Hides the model; the camera and a running presentation are left alone.
    void Revert() override;
    // Skipped: shows the model. Live: (re)starts the presentation from its waiting step.
    void StartDirecting(bool isSkip) override;

    // Raised at the end of the appearance step, before the camera returns.
    Engine::Signal<>& OnCompletedObjectAppearanceAction() { return OnCompletedAction(); }

    State CurrState() const { return static_cast<State>(CurrStateKey()); }

protected:
    void Start() override;
    bool IsWaitingForOtherDirector() const override;
    void PlayObjectStep() override;

private:
    // When set, the appearance is heard.
    Engine::Ref<Engine::Transform> m_EffectRoot;
};

} // namespace Games::Scenes::MainGame::Objects
