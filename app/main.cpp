// blocktown: the command line, then the engine's loop with the game's scenes and start-up hook.
#include "Bots/AutoPlayRun.h"
#include "Games/Apps/AppInitializer.h"
#include "Games/Apps/GameWiring.h"
#include "Games/Scenes/MainGame/UIs/GameMenuUI.h"
#include "Games/Scenes/SceneNameExtensions.h"
#include "Tools/StageCheck.h"
#include "Tools/StageMap.h"
#include "Tools/ToolOptions.h"
#include "engine/app/Application.h"
#include "engine/app/windowed/WindowedRunner.h"
#include "engine/core/Log.h"
#include "engine/gfx/QualityTier.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Paths.h"
#include "engine/platform/analytics/AnalyticsSettings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Turns the command line into settings for the engine, the bot and the tools, then starts the game
// or a stage tool and returns the process status. The arguments are read in one pass that stops at
// the first bad one. A stage check or map then ends the program early, needing only the assets. A
// normal run settles the data folder, locks it, finds the assets, builds the application, installs
// the window, game, bot and tool hooks on it, and enters the loop. That order decides which status
// is reported when several things are wrong.
const char* HELP = R"(blocktown - a casual building game

Usage: blocktown [options]

  --headless          run without a window, sound device or GL (fixed 1/60 s frames)
  --frames N          stop after N frames
  --width W           window width in screen units (default 720)
  --height H          window height in screen units (default 1280)
  --screenshot FILE   write the last drawn frame to FILE as PNG (windowed, so not with
                      --headless; with --frames N)
  --quality TIER      graphics quality: low, medium or high, over the settings file's for this
                      run (default: the settings file's; its "auto" is chosen from the GL
                      renderer, a software rasterizer gets low)
  --seed S            seed of the random numbers (default 1)
  --assets DIR        read game data from DIR instead of the assets folder beside the program;
                      a missing or empty assets folder exits with status 6
  --data-dir DIR      keep player data (the save file) in DIR
                      (default $XDG_DATA_HOME/blocktown or ~/.local/share/blocktown);
                      one running game per folder: a second one exits with status 3;
                      a folder that cannot be made or locked exits with 4; with neither HOME
                      nor XDG_DATA_HOME set and no --data-dir, 5. In a folder that cannot be
                      written the game plays on without saving and says so
  --scene NAME        start in scene NAME (Boot or MainGame) instead of Boot
  --analytics K=V     analytics setting for this run, e.g. attribution.stopped=true or
                      social.initializes=false (repeatable; see assets/Settings/Analytics.json)
  --autoplay          the bot plays the stage through touches (headless: a progress line
                      about every 5 s of game time)
  --until-clear       end the run at the first stage clear, once the result screen has run
  --debug-menu        show the debug menu (always on in Debug builds)
  --open-panel NAME   open the pause or settings panel once play shows (pause, settings)
  --quiet             only warnings and errors on the console
  --help              show this text
)";

// Each refusal to start has a status of its own (--help lists them).
constexpr int EXIT_DATA_FOLDER_IN_USE = 3;
// Statuses 3 to 6 stay clear of 2, returned for a refused command line or a failed preparation,
// and 1, returned when the tool run cannot be installed.
constexpr int EXIT_DATA_FOLDER_UNUSABLE = 4;
constexpr int EXIT_NO_DATA_FOLDER = 5;
constexpr int EXIT_NO_ASSETS = 6;

// The whole text has to be a number: for "12x" strtoll stops at the x, so the end test fails.
// Empty text needs its own test, because there the end pointer already stands on the terminator
// and 0 would pass as a value.
bool ParseInt(const std::string& text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end && *end == '\0';
}

} // namespace

int main(int argc, char** argv) {
    Engine::ApplicationOptions options;
    options.headless = false;
    Bots::AutoPlayRun::Options autoPlay;
    Tools::ToolOptions tools;
    std::string assetsDir;
#ifdef NDEBUG
    bool debugMenu = false;
#else
    // The --debug-menu option can only switch the menu on, so a build without NDEBUG has no way to
    // hide it from the command line.
    bool debugMenu = true;
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves the loop's own index past it, so it is not read again
        // as an option. The text is taken as it stands, even if it looks like an option:
        // "--screenshot --quiet" names a file "--quiet". The reference a still names the option
        // after the index moves, which keeps the messages right.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "blocktown: %s needs a value (see --help)\n", a.c_str());
                // A return here would leave only the lambda, so the process is ended directly.
                std::exit(2);
            }
            out = args[++i];
        };
        auto number = [&](long long& out) {
            std::string v;
            value(v);
            // Zero passes, but "-5" parses well and is refused by the sign test. The cast of the
            // seed to an unsigned type relies on this.
            if (!ParseInt(v, out) || out < 0) {
                std::fprintf(stderr, "blocktown: %s needs a whole number, not '%s'\n", a.c_str(), v.c_str());
                std::exit(2);
            }
        };
        // Help wins over whatever follows it, but a bad option before it has already ended the run
        // with status 2.
        if (a == "--help" || a == "-h") {
            std::fputs(HELP, stdout);
            std::fputs(Tools::ToolOptions::Help(), stdout);
            return 0;
        } else if (a == "--headless") {
            options.headless = true;
        } else if (a == "--frames") {
            number(options.frames);
        } else if (a == "--width" || a == "--height") {
            long long v = 0;
            number(v);
            // The range is tested while the value is still a long long, so the narrowing to int
            // below cannot lose anything.
            if (v < 64 || v > 8192) {
                std::fprintf(stderr, "blocktown: %s must be between 64 and 8192\n", a.c_str());
                return 2;
            }
            (a == "--width" ? options.width : options.height) = static_cast<int>(v);
        } else if (a == "--screenshot") {
            value(options.screenshotPath);
        } else if (a == "--quality") {
            std::string tier;
            value(tier);
            Engine::QualityTier parsed{};
            if (!Engine::ParseQualityTier(tier, parsed)) {
                std::fprintf(stderr, "blocktown: --quality must be low, medium or high, not '%s'\n",
                             tier.c_str());
                return 2;
            }
            options.quality = parsed;
        } else if (a == "--seed") {
            long long s = 0;
            number(s);
            options.seed = static_cast<std::uint64_t>(s);
            // Recorded separately because an explicit "--seed 1" leaves the same seed as the
            // default.
            tools.seedGiven = true;
        } else if (a == "--assets") {
            value(assetsDir);
        } else if (a == "--data-dir") {
            value(options.dataDir);
        } else if (a == "--scene") {
            std::string name;
            value(name);
            Games::Scenes::SceneName scene{};
            if (!Games::Scenes::SceneNameExtensions::TryParse(name, scene)) {
                std::fprintf(stderr, "blocktown: unknown scene '%s' (Boot or MainGame)\n", name.c_str());
                return 2;
            }
            options.firstScene = Games::Scenes::SceneNameExtensions::ToBuildIndex(scene);
        } else if (a == "--analytics") {
            std::string setting;
            value(setting);
            // The override goes to a static store while parsing is still under way, not into
            // options. The same holds for the start panel and the console level below.
            if (!Engine::AnalyticsSettings::AddOverride(setting))
                return 2;
        } else if (a == "--autoplay") {
            autoPlay.autoplay = true;
        } else if (a == "--until-clear") {
            autoPlay.untilClear = true;
        } else if (a == "--open-panel") {
            using Games::Scenes::MainGame::UIs::GameMenuUI;
            std::string name;
            value(name);
            std::optional<GameMenuUI::Panel> panel = GameMenuUI::PanelNamed(name);
            if (!panel) {
                std::fprintf(stderr, "blocktown: unknown panel '%s' (pause or settings)\n", name.c_str());
                return 2;
            }
            GameMenuUI::SetPanelAtStart(*panel);
        } else if (a == "--debug-menu") {
            debugMenu = true;
        } else if (a == "--quiet") {
            Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);
        } else if (const int taken = tools.Parse(args, i); taken != 0) {
            // Zero means the tools do not know the option, and the chain goes on to the
            // unknown-option message. A negative result is a refusal, a positive one is accepted.
            // The tools are asked last, so a name handled above never reaches them.
            if (taken < 0)
                return 2;
        } else {
            std::fprintf(stderr, "blocktown: unknown option '%s' (see --help)\n", a.c_str());
            return 2;
        }
    }

    // A window is what a screenshot is taken of.
    if (!options.screenshotPath.empty() && options.headless) {
        std::fprintf(stderr, "blocktown: --screenshot needs a window; it cannot go with --headless\n");
        return 2;
    }
    // Checks that combine options wait until the loop is over, since options may come in any
    // order: --headless may follow --screenshot.
    if (!tools.CheckOutputs(options))
        return 2;
    // Without the game's data there is nothing to run (the error line names the folder).
    if (tools.check || !tools.mapPath.empty()) {
        // This branch returns before any data folder is chosen or locked, so it also works while a
        // game is running. If both tools are asked for, the check runs and the map is not made.
        if (!Engine::Application::FindAssets(assetsDir))
            return EXIT_NO_ASSETS;
        return tools.check ? Tools::StageCheck::Run(options) : Tools::StageMap::Run(options, tools.mapPath);
    }

    // A replay chooses its own data folder before the lock is taken.
    Tools::ToolRun toolRun;
    // This must precede the default below, which fills in a folder only where none has been chosen
    // yet.
    if (!toolRun.Prepare(tools, options, autoPlay.autoplay))
        return 2;
    // One running game per data folder, held until the process ends; a second one writes nothing.
    if (options.dataDir.empty())
        options.dataDir = Engine::Paths::DefaultPersistentDataPath("blocktown").string();
    // Still empty here means that the default lookup found no place either.
    if (options.dataDir.empty()) {
        std::fputs("blocktown: there is no private place for the player's data (neither HOME nor "
                   "XDG_DATA_HOME is set); choose a folder with --data-dir\n",
                   stderr);
        return EXIT_NO_DATA_FOLDER;
    }
    Engine::DataFolderLock folderLock;
    std::string lockError;
    // Only Held goes on to start the game. A folder that can be locked but not written also
    // arrives as Held, and is told apart afterwards by IsReadOnly.
    switch (folderLock.Acquire(options.dataDir, lockError)) {
    case Engine::DataFolderLock::Result::Held:
        break;
    case Engine::DataFolderLock::Result::InUse:
        std::fprintf(stderr, "blocktown: %s\n", lockError.c_str());
        return EXIT_DATA_FOLDER_IN_USE;
    case Engine::DataFolderLock::Result::Unusable:
        std::fprintf(stderr, "blocktown: %s\n", lockError.c_str());
        return EXIT_DATA_FOLDER_UNUSABLE;
    }
    if (folderLock.IsReadOnly()) {
        Engine::Log::Warning("the data folder {} cannot be written: playing on without saving",
                             options.dataDir);
        // Set before the application exists, so that nothing it does at start-up comes ahead of
        // the switch. The warning above shows even with --quiet, which keeps warnings.
        Engine::Paths::SetPersistentDataReadOnly(true);
    }
    // The assets are looked for after the lock, so a folder in use together with missing assets
    // gives status 3, not 6.
    if (!Engine::Application::FindAssets(assetsDir))
        return EXIT_NO_ASSETS;
    // Runs with the lock already held, so a start refused because the folder is in use never gets
    // this far.
    if (!toolRun.PrepareDataFolder(options))
        return 2;

    Games::Apps::AppInitializer::Instance().SetCreateDebugMenu(debugMenu);
    // Declared after folderLock and toolRun, the application is destroyed before them when main
    // returns, so its own shutdown still happens within the lifetime of the lock.
    Engine::Application app(options);
    // The window, game and bot hooks are installed on every run that gets here, headless or
    // without autoplay too; the options carry the difference.
    Engine::WindowedRunner::Install(app);
    Games::Apps::GameWiring::Install(app);
    Bots::AutoPlayRun::Install(app, autoPlay);
    if (!toolRun.Install(app))
        return 1;
    // The status of the loop passes through toolRun, which has the last word on what the process
    // returns.
    return toolRun.ExitCode(app.Run());
}
