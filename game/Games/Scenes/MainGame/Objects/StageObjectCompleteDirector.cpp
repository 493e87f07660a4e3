/*
 * Adds three things to the shared completion: the manager's count of running completions, a list
 * of components toggled with the completed look, and an extra burst for each blast root. A live
 * StartDirecting counts up before the machine starts, and OnCameraUndo counts down as the camera
 * return begins. The count therefore covers the camera move and the object step, but not the two
 * seconds of the return.
 */
#include "Games/Scenes/MainGame/Objects/StageObjectCompleteDirector.h"

#include "Games/Scenes/MainGame/Objects/StageObjectManager.h"
#include "engine/core/Log.h"

namespace Games::Scenes::MainGame::Objects {

ENGINE_REGISTER_COMPONENT(StageObjectCompleteDirector) {
    fields.Base<StageObjectCompleteDirectorBase>();
    fields.Add("m_EnableComponents", &StageObjectCompleteDirector::m_EnableComponents);
}

void StageObjectCompleteDirector::SwitchableComponent::RegisterFields(
    Engine::FieldList<SwitchableComponent>& fields) {
    fields.Add("m_Object", &SwitchableComponent::m_Object);
    fields.Add("m_Type", &SwitchableComponent::m_Type);
}

Engine::Component* StageObjectCompleteDirector::SwitchableComponent::Find() const {
    if (!m_Object)
        return nullptr;
    // A component waiting to be destroyed is still in the list, so it is passed over. The type
    // must equal the registered name exactly.
    for (const std::unique_ptr<Engine::Component>& component : m_Object->Components())
        if (!component->IsDestroyRequested() && m_Type == component->TypeName())
            return component.get();
    return nullptr;
}

void StageObjectCompleteDirector::Revert() {
    StageObjectCompleteDirectorBase::Revert();
    // The shared revert leaves the camera alone; without this line, a revert during the object
    // step would leave the priority at 100 until the return step.
    SetCameraPriority(CAMERA_PRIORITY_IDLE);
}

void StageObjectCompleteDirector::StartDirecting(bool isSkip) {
    // Counted before the machine starts, so an appearance that polls the manager in the same frame
    // already waits.
    if (!isSkip)
        if (StageObjectManager* manager = StageObjectManager::Instance())
            manager->AddCompleteDirectorCount();
    StageObjectCompleteDirectorBase::StartDirecting(isSkip);
}

void StageObjectCompleteDirector::Awake() {
    StageObjectCompleteDirectorBase::Awake();
    const std::string& name = GetSceneObject()->Name();
    if (!m_BlastEffectRoots.empty() && !m_EffectRoot)
        Engine::Log::Error("StageObjectCompleteDirector on '{}': m_BlastEffectRoots need m_EffectRoot; their "
                           "ObjectAppearance bursts are left out",
                           name);
    // This only reports. Entries stay in the list and are looked up again at each switch, so a
    // component added later is still found.
    for (size_t i = 0; i < m_EnableComponents.size(); ++i)
        if (!m_EnableComponents[i].Find())
            Engine::Log::Error(
                "StageObjectCompleteDirector on '{}': m_EnableComponents/{} names no {} component; "
                "it is not switched",
                name, i, m_EnableComponents[i].m_Type);
}

void StageObjectCompleteDirector::SetCompletedLook(bool completed) {
    if (m_Root)
        m_Root->SetActive(completed);
    for (const SwitchableComponent& entry : m_EnableComponents)
        if (Engine::Component* component = entry.Find())
            component->SetEnabled(completed);
}

void StageObjectCompleteDirector::PlayBlast(Engine::Transform* blastRoot) {
    // This does not depend on blastRoot: two blast entries, one of them empty, give two bursts at
    // the effect root but only one from the shared code.
    if (m_EffectRoot)
        PlayEffect(Effects::EffectParam::EffectType::ObjectAppearance, m_EffectRoot.Get(), 0.0f);
    StageObjectCompleteDirectorBase::PlayBlast(blastRoot);
}

void StageObjectCompleteDirector::OnCameraUndo() {
    if (StageObjectManager* manager = StageObjectManager::Instance())
        manager->DecCopleteDirectorCount();
}

} // namespace Games::Scenes::MainGame::Objects
