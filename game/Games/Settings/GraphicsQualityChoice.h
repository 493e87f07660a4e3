#pragma once
// Which renderer tier the graphics quality setting means. "auto" is the renderer's own pick (from
// its GL renderer string); `--quality` on the command line holds for the run over the settings
// file's value, until the player picks another quality on the settings panel.
#include "Games/Settings/GameSettings.h"
#include "engine/gfx/QualityTier.h"

#include <optional>

namespace Games::Settings {

class GraphicsQualityChoice {
public:
    GraphicsQualityChoice(std::optional<Engine::QualityTier> commandLine, Engine::QualityTier rendererPick)
        : m_CommandLine(commandLine), m_RendererPick(rendererPick) {}

    // The tier for the setting now in force; called at every apply of the settings.
    Engine::QualityTier TierFor(GameSettings::GraphicsQuality setting);
    // A tier above low on a software renderer (the only one whose own pick is low) draws a few
    // frames a second.
    bool IsSlow(Engine::QualityTier tier) const {
        return m_RendererPick == Engine::QualityTier::Low && tier != Engine::QualityTier::Low;
    }

    // Installs a handler on the settings that sets the running window's renderer tier, or, with
    // no renderer (headless), none: the panel then hides the quality row. Before settings load.
    static void Install();

private:
    std::optional<Engine::QualityTier> m_CommandLine;
    Engine::QualityTier m_RendererPick;
    std::optional<GameSettings::GraphicsQuality> m_FirstSetting;
};

} // namespace Games::Settings
