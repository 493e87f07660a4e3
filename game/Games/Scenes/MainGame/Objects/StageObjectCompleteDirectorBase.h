#pragma once
// What the two complete directors share: the completion colours the object, puts the completed
// look in place, fires its bursts and plays its sound; a revert colours by progress and puts the
// look before completion back. Each director adds the look itself and what else differs.
#include "Games/Scenes/MainGame/Objects/ObjectColorChanger.h"
#include "Games/Scenes/MainGame/Objects/StageObjectDirectorBase.h"
#include "engine/core/Ref.h"

#include <vector>

namespace Games::Scenes::MainGame::Objects {

class StageObjectCompleteDirectorBase : public StageObjectDirectorBase {
public:
    enum class State : int { None = 0, CameraChangeToObject = 1, ObjectComplete = 2, CameraUndo = 3 };

    // Colours by progress and puts the look before completion in place.
    void Revert() override;
    // Skipped: the completed look at once. Live: starts the presentation.
    void StartDirecting(bool isSkip) override;

    // Raised at the end of the completion step, before the camera returns.
    Engine::Signal<>& OnCompletedStageObjectAction() { return OnCompletedAction(); }

    State CurrState() const { return static_cast<State>(CurrStateKey()); }

    static void RegisterFields(Engine::FieldList<StageObjectCompleteDirectorBase>& fields);

protected:
    StageObjectCompleteDirectorBase();

    void Awake() override;
    // The entry steps of the completion: scaling, colouring, the completed look, bursts, sound.
    void PlayObjectStep() override;
    // The completed look, or the look before completion.
    virtual void SetCompletedLook(bool completed) = 0;
    // The bursts of one blast root (which may be empty).
    virtual void PlayBlast(Engine::Transform* blastRoot);

    Engine::Ref<ObjectColorChanger> m_ObjectColorChanger;
    Engine::Ref<Engine::Transform> m_EffectRoot;
    std::vector<Engine::Ref<Engine::Transform>> m_BlastEffectRoots;
    std::vector<Engine::Ref<Engine::Transform>> m_NonPlayerEffectRoots;
};

} // namespace Games::Scenes::MainGame::Objects
