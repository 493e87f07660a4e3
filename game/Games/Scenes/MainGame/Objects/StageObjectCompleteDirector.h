#pragma once
// Presents the completion of an ordinary stage object: the view moves to the object with its own
// virtual camera, then the completed look goes in place (scale animation, full colouring, the
// completed model, switched-on components) with particle bursts and a sound, the end of the
// completion is announced (navigation rebuild and walker start), and the view goes back. While
// it runs, the manager's count of completion presentations holds appearance presentations and the
// result screen back. From saved progress the completed look goes in place at once.
#include "Games/Scenes/MainGame/Objects/StageObjectCompleteDirectorBase.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <string>
#include <vector>

namespace Games::Scenes::MainGame::Objects {

class StageObjectCompleteDirector : public StageObjectCompleteDirectorBase {
    ENGINE_COMPONENT(StageObjectCompleteDirector)
public:
    // A component switched on with the completed look, named by its object and its registered type,
    // since one object may carry several: {"m_Object": "Model/Body", "m_Type": "BoxCollider"}.
    struct SwitchableComponent {
        Engine::Ref<Engine::SceneObject> m_Object;
        std::string m_Type;

        // The first component of that type on the object, or null.
        Engine::Component* Find() const;
        static void RegisterFields(Engine::FieldList<SwitchableComponent>& fields);
    };

    // Colours by progress, hides the completed model, switches the components off and lowers the
    // camera.
    void Revert() override;
    // Skipped: the completed look at once. Live: counts itself in with the manager and starts.
    void StartDirecting(bool isSkip) override;

protected:
    void Awake() override;
    // The completed model (if set) and the switched components.
    void SetCompletedLook(bool completed) override;
    // A burst at the effect root before the blast root's own.
    void PlayBlast(Engine::Transform* blastRoot) override;
    // Counts itself out with the manager: waiting appearances and the result screen may go on.
    void OnCameraUndo() override;

private:
    std::vector<SwitchableComponent> m_EnableComponents;
};

} // namespace Games::Scenes::MainGame::Objects
