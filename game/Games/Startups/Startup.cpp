/*
 * Prepares the run in a fixed order: frame pacing, graphics tiers, player settings, then the
 * template that carries the managers. Each step may rely on the ones before it, so the managers
 * are created with the settings already applied.
 */
#include "Games/Startups/Startup.h"

#include "Games/Settings/GraphicsQualityChoice.h"
#include "Games/Settings/SettingsManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Resources.h"

namespace Games::Startups {

ENGINE_REGISTER_COMPONENT(Startup) {
    fields.Base<SingletonBehaviour<Startup>>();
}

void Startup::Initialize() {
    Engine::Time::SetVSyncCount(0);
    Engine::Time::SetTargetFrameRate(TARGET_FPS);
    // The renderer's tiers (windowed only) before the settings that pick one are read.
    Settings::GraphicsQualityChoice::Install();
    // Load ends by handing the stored quality to the installed handler; loaded before Install,
    // that first value would reach no handler.
    Settings::SettingsManager::Instance().Load();
    std::shared_ptr<Engine::Template> startup = Engine::Resources::LoadTemplate(TEMPLATE_PATH);
    if (!startup) {
        Engine::Log::Error("start-up template '{}' is missing; the managers it carries are not created",
                           TEMPLATE_PATH);
        return;
    }
    Engine::Instantiate(*startup);
}

} // namespace Games::Startups
