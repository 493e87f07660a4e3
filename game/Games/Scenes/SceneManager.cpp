/*
 * Switches scenes in a fixed order: dispose the running controller, write pending saves, then ask
 * the world to load. Disposing first means that save changes made in Dispose are still pending
 * when the write comes.
 */
#include "Games/Scenes/SceneManager.h"

#include "Games/Saves/SaveDataManager.h"
#include "Games/Scenes/SceneNameExtensions.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Games::Scenes {

ENGINE_REGISTER_COMPONENT(SceneManager) {
    fields.Base<SingletonBehaviour<SceneManager>>();
}

void SceneManager::Transition(Games::Scenes::SceneName sceneName) {
    if (SceneBase* curr = m_CurrScene.Get())
        curr->Dispose();
    // Whatever the scene changed goes to the disk before another scene starts.
    if (Saves::SaveDataManager* saves = Saves::SaveDataManager::Instance())
        saves->WritePending();
    Engine::World::Current().LoadScene(SceneNameExtensions::ToBuildIndex(sceneName));
}

void SceneManager::Reload() {
    SceneBase* curr = m_CurrScene.Get();
    if (!curr) {
        Engine::Log::Error("SceneManager.Reload: no scene is running yet; nothing is reloaded");
        return;
    }
    // Takes the full route of a switch, so a reload disposes and saves too.
    Transition(curr->SceneName());
}

} // namespace Games::Scenes
