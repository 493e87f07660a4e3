#pragma once
// The controller of a scene: one per scene, driving it through the same phases every time it is
// loaded. The first scene to run waits in AppInit for the once-per-run initialisation; later scenes
// start at once.
#include "Games/Scenes/SceneName.h"
#include "Libraries/States/StateManager.h"
#include "engine/core/Behaviour.h"
#include "engine/scene/TypeRegistry.h"

namespace Games::Scenes {

class SceneBase : public Engine::Behaviour {
public:
    enum class SceneBaseState : int { None = 0, AppInit = 1, SceneStart = 2, SceneUpdate = 3, SceneEnd = 4 };

    virtual Games::Scenes::SceneName SceneName() const = 0;
    // Called by the scene manager just before it leaves the scene.
    virtual void Dispose() {}

    SceneBaseState CurrSceneBaseState() const {
        return static_cast<SceneBaseState>(m_BaseStateManager.CurrState());
    }

    static void RegisterFields(Engine::FieldList<SceneBase>& /*fields*/) {}

protected:
    void Start() override;
    void Update() override;

    virtual int SceneStartState();
    virtual int SceneUpdateState();
    virtual int SceneEndState();

    Libraries::States::StateManager<int> m_BaseStateManager;

private:
    int AppInitState();
    void TransSceneBaseState(SceneBaseState toState);
    // Records this controller as the running one with the scene manager.
    void SetAsCurrScene();
};

} // namespace Games::Scenes
