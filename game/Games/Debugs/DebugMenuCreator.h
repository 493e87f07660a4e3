#pragma once
// Creates the debug menu once per run, from the object template at the resource path FILE_PATH,
// loaded asynchronously. A run that shows the menu starts it during the app initialisation and
// waits for it.
#include "Libraries/Singletons/Singleton.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"

#include <memory>

namespace Games::Debugs {

class DebugMenuCreator : public Libraries::Singletons::Singleton<DebugMenuCreator> {
    friend class Libraries::Singletons::Singleton<DebugMenuCreator>;

public:
    static constexpr const char* FILE_PATH = "DebugMenu";

    // Starts the load; later calls do nothing.
    void Create();
    // True once the menu exists.
    bool IsCompleted() const { return m_IsCompleted; }
    // True when the menu will never come: no resources manager, or the template did not load.
    bool IsFailed() const;

private:
    DebugMenuCreator() = default;

    void OnLoadedDebugMenu(const std::shared_ptr<Engine::Template>& menu);

    bool m_IsCreateRequested = false;
    bool m_IsCompleted = false;
    bool m_IsFailed = false;
    std::shared_ptr<Engine::ResourceRequest<Engine::Template>> m_Request;
};

} // namespace Games::Debugs
