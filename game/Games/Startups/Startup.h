#pragma once
// The start-up hook: frame settings and the scene-independent managers of the start-up template.
#include "Libraries/Singletons/SingletonBehaviour.h"

namespace Games::Startups {

class Startup : public Libraries::Singletons::SingletonBehaviour<Startup> {
    ENGINE_COMPONENT(Startup)
public:
    static constexpr int TARGET_FPS = 60;
    static constexpr const char* TEMPLATE_PATH = "Startups/Startup";

    // Runs once per application run, before any scene controller's first frame.
    static void Initialize();
};

} // namespace Games::Startups
