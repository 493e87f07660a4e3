/*
 * Turns the quality setting into a renderer tier and hands that mapping to the settings manager as
 * a handler. The handler's copies share one choice object, which remembers the first setting it is
 * given. Install must therefore come before the first apply, so that the remembered value is the
 * loaded one.
 */
#include "Games/Settings/GraphicsQualityChoice.h"

#include "Games/Settings/SettingsManager.h"
#include "engine/app/Application.h"

#include <memory>

namespace Games::Settings {

using Engine::QualityTier;

QualityTier GraphicsQualityChoice::TierFor(GameSettings::GraphicsQuality setting) {
    // With High on the command line and Low in the file, the first call returns High. A later
    // Medium drops the override for good, so going back to Low then gives Low.
    if (!m_FirstSetting)
        m_FirstSetting = setting;
    else if (setting != *m_FirstSetting)
        m_CommandLine.reset(); // the player chose on the panel
    if (m_CommandLine)
        return *m_CommandLine;
    switch (setting) {
    case GameSettings::GraphicsQuality::Low:
        return QualityTier::Low;
    case GameSettings::GraphicsQuality::Medium:
        return QualityTier::Medium;
    case GameSettings::GraphicsQuality::High:
        return QualityTier::High;
    case GameSettings::GraphicsQuality::Auto:
        break;
    }
    return m_RendererPick;
}

void GraphicsQualityChoice::Install() {
    Engine::Application* app = Engine::Application::Current();
    if (!app || !app->Quality()) {
        SettingsManager::SetGraphicsQualityHandler({});
        return;
    }
    auto choice =
        std::make_shared<GraphicsQualityChoice>(app->Options().quality, app->Quality()->DetectedTier());
    SettingsManager::SetGraphicsQualityHandler([choice](GameSettings::GraphicsQuality setting) {
        // Looked up at each call, so a handler left over from an ended run touches no renderer.
        Engine::Application* current = Engine::Application::Current();
        Engine::GraphicsQuality* quality = current ? current->Quality() : nullptr;
        if (!quality)
            return false;
        // Slowness is judged by the tier read back after setting it.
        quality->SetTier(choice->TierFor(setting));
        return choice->IsSlow(quality->Tier());
    });
}

} // namespace Games::Settings
