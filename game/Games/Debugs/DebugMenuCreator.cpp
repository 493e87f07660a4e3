/*
 * Requests the menu template once and builds the menu in the completion callback. Create sets its
 * flag before anything can fail, so a failed attempt is not repeated by a later call. Code that
 * waits for the menu has to check IsFailed as well as IsCompleted, which stays false after a
 * failure.
 */
#include "Games/Debugs/DebugMenuCreator.h"

#include "Libraries/Files/ResourcesManager.h"
#include "engine/core/Log.h"

namespace Games::Debugs {

void DebugMenuCreator::Create() {
    if (m_IsCreateRequested)
        return;
    m_IsCreateRequested = true;
    Libraries::Files::ResourcesManager* resources = Libraries::Files::ResourcesManager::Instance();
    if (!resources) {
        Engine::Log::Error(
            "DebugMenuCreator: no ResourcesManager in the loaded scenes; the debug menu '{}' is "
            "not created",
            FILE_PATH);
        m_IsFailed = true;
        return;
    }
    // Through Instance(): a completion outlives nothing it points at.
    m_Request = resources->LoadAsync<Engine::Template>(FILE_PATH, [](std::shared_ptr<Engine::Template> menu) {
        DebugMenuCreator::Instance().OnLoadedDebugMenu(menu);
    });
}

bool DebugMenuCreator::IsFailed() const {
    // A request that is done but has no asset counts as failed without a flag being set; one still
    // running does not.
    return m_IsFailed || (m_Request && m_Request->IsDone() && !m_Request->Asset());
}

void DebugMenuCreator::OnLoadedDebugMenu(const std::shared_ptr<Engine::Template>& menu) {
    if (m_IsCompleted)
        return;
    if (!Engine::Instantiate(*menu)) {
        Engine::Log::Error("DebugMenuCreator: the template '{}' builds no object; there is no debug menu",
                           FILE_PATH);
        m_IsFailed = true;
        return;
    }
    m_IsCompleted = true;
}

} // namespace Games::Debugs
