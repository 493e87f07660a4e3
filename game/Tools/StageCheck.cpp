/*
 * Checks the game's stage by running it, and returns 0 when nothing was found and 1 otherwise. Run
 * boots the game headless on a new data folder, reads the templates and tuning assets, compares
 * the object table with the placed stage objects, lets a bot play to the first clear and then
 * tests what can be reached on the nav mesh. Each step depends on the one before: a fault while
 * loading leaves out the bot, and without a clear there are no reach checks. Faults collected by
 * Checker and error lines caught by the log capture are added up at the end.
 */
#include "Tools/StageCheck.h"

#include "Bots/AutoPlayer.h"
#include "Bots/ClearWatcher.h"
#include "Games/Apps/AppInitializer.h"
#include "Games/Apps/GameWiring.h"
#include "Games/DataTables/ObjectTable.h"
#include "Games/Scenes/MainGame/NonPlayers/NonPlayerTargetPointer.h"
#include "Games/Scenes/MainGame/Objects/BlockCreateField.h"
#include "Games/Scenes/MainGame/Objects/BlockPaymentField.h"
#include "Games/Scenes/MainGame/Objects/StageObject.h"
#include "Games/Scenes/MainGame/Players/BackBasket.h"
#include "Tools/SceneIndex.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/Asset.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

namespace Tools {
namespace {

using Games::DataTables::ObjectTable;
using Games::Scenes::MainGame::Objects::StageObject;
namespace fs = std::filesystem;

constexpr const char* TABLE_FILE = "Resources/DataTable/ObjectTable.json";

// Assets-relative paths without ".json" of every JSON file under a folder of the main root.
std::vector<std::string> JsonFiles(const std::string& folder) {
    std::vector<std::string> out;
    const fs::path root = Engine::AssetPaths::MainRoot();
    std::error_code ec;
    // A folder that does not exist gives an empty list and no fault.
    if (!fs::is_directory(root / folder, ec))
        return out;
    // The calls that take ec report a file system error without throwing; the loop test then ends
    // the walk, and what was found so far is returned.
    for (auto it = fs::recursive_directory_iterator(root / folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") {
            fs::path rel = fs::relative(it->path(), root, ec);
            // Templates/Shop.json becomes Templates/Shop.
            rel.replace_extension();
            out.push_back(rel.generic_string());
        }
    // The order of directory entries is unspecified; sorting gives the same load order, and so the
    // same order of log lines, on each machine.
    std::sort(out.begin(), out.end());
    return out;
}

// Reads every template and tuning asset, also those the stage does not use yet (the scenes and the
// templates they use are built by the play-through itself).
void LoadEverything() {
    std::vector<std::string> templates = JsonFiles("Templates");
    // The object table lies under the same folder but is no template, so it is left out here;
    // CheckTable looks at it.
    for (const std::string& path : JsonFiles("Resources"))
        if (path + ".json" != TABLE_FILE)
            templates.push_back(path);
    for (const std::string& path : templates) {
        // The prefix is 10 characters long, so Resources/UI/Shop is loaded as UI/Shop, while a
        // path under Templates is passed whole.
        if (path.rfind("Resources/", 0) == 0)
            Engine::Resources::LoadTemplate(path.substr(10));
        else
            Engine::Template::LoadAsset(path);
    }
    // The results are not looked at: a bad asset counts through the error lines that Run's capture
    // picks up.
    for (const char* folder : {"Params", "Materials"})
        for (const std::string& path : JsonFiles(folder))
            Engine::Assets::LoadAny(path);
}

struct Checker {
    std::vector<std::string> faults;
    SceneIndex index;

    void Fault(std::string line) { faults.push_back(std::move(line)); }

    void CheckTable() {
        ObjectTable* table = ObjectTable::Instance();
        std::vector<ObjectTable::Data>* rows = table ? table->Elements() : nullptr;
        if (!rows) {
            Fault(std::string(TABLE_FILE) + ": the object table did not load");
            return;
        }
        std::vector<StageObject*> objects = Engine::World::Current().FindObjectsOfType<StageObject>(true);
        std::map<int, int> rowCount;
        for (size_t i = 0; i < rows->size(); ++i) {
            const int id = (*rows)[i].Id;
            // Testing for exactly 2 reports an id once, however often it repeats: of three rows
            // with Id 7, only the second gives a line.
            if (++rowCount[id] == 2)
                Fault(fmt::format("{}: /Elements/{}: row Id {} is not the first row with that id", TABLE_FILE,
                                  i, id));
            const bool placed = std::any_of(objects.begin(), objects.end(),
                                            [id](StageObject* o) { return o->ObjectId() == id; });
            if (!placed)
                Fault(fmt::format("{}: /Elements/{}: row Id {} has no stage object in {}", TABLE_FILE, i, id,
                                  index.File()));
        }
        // The opposite direction: rowCount now holds each id of the table, and count, unlike
        // operator[], adds no entry while asking.
        for (StageObject* object : objects)
            if (!rowCount.count(object->ObjectId()))
                Fault(fmt::format("{}: stage object '{}' has the id {}, which no row of {} has",
                                  index.Where(*object->GetSceneObject()),
                                  SceneIndex::NamePath(*object->GetSceneObject()), object->ObjectId(),
                                  TABLE_FILE));
    }

    template <typename T> void CheckReach(const Engine::Vector3& start, const char* what) {
        Engine::NavigationSystem& nav = Engine::World::Current().GetSystem<Engine::NavigationSystem>();
        for (T* c : Engine::World::Current().FindObjectsOfType<T>(true)) {
            const Engine::Vector3 p = c->GetTransform()->Position();
            if (!nav.Query().IsReachable(start, p))
                Fault(
                    fmt::format("{}: {} '{}' at ({:.1f}, {:.1f}) cannot be reached on the nav mesh from the "
                                "player's start ({:.1f}, {:.1f})",
                                index.Where(*c->GetSceneObject()), what,
                                SceneIndex::NamePath(*c->GetSceneObject()), p.x, p.z, start.x, start.z));
        }
    }

    // On the nav mesh of the cleared stage, where every model stands.
    void CheckReachability(const Engine::Vector3& start) {
        // Without a mesh there is nothing to query, so one line stands in for all three checks.
        if (!Engine::World::Current().GetSystem<Engine::NavigationSystem>().HasNavMesh()) {
            Fault(index.File() + ": no nav mesh was built for the stage");
            return;
        }
        CheckReach<Games::Scenes::MainGame::Objects::BlockPaymentField>(start, "payment field");
        CheckReach<Games::Scenes::MainGame::Objects::BlockCreateField>(start, "production field");
        CheckReach<Games::Scenes::MainGame::NonPlayers::NonPlayerTargetPointer>(start, "walker target");
    }
};

} // namespace

int StageCheck::Run(Engine::ApplicationOptions options) {
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);
    // Created before the application and read after it is gone, so errors logged while loading and
    // while shutting down count too.
    Engine::LogCapture capture;
    // A fresh save, so the check sees the stage as a new player does.
    std::random_device rd;
    // The random number keeps checks that run at the same time out of each other's folder.
    const fs::path data = fs::temp_directory_path() / ("blocktown-check-" + std::to_string(rd()));
    options.dataDir = data.string();
    options.headless = true;
    options.firstScene = 0;
    // Declared outside the block below, because its faults are printed after the application has
    // been destroyed.
    Checker checker;
    int code = 0;
    {
        Games::Apps::AppInitializer::Instance().SetCreateDebugMenu(false);
        // Lives only in this block, so its destructor has run before the data folder is deleted.
        Engine::Application app(options);
        Games::Apps::GameWiring::Install(app);
        LoadEverything();
        // The last entry of the list is taken as the stage's scene, so the list must not be empty,
        // and a scene appended to it changes the file that fault lines point into.
        checker.index.Load(Games::Apps::GameWiring::ScenePaths().back());

        app.Boot();
        Bots::StageView view;
        int frames = 0;
        // The frame limit turns a start that never reaches play into a fault instead of an endless
        // loop.
        for (; frames < MAX_START_FRAMES; ++frames) {
            app.RunFrame(1.0f / 60.0f);
            view.Observe();
            if (view.IsPlaying())
                break;
        }
        // Keeps the origin when there is no player, but that case adds a fault, so the reach
        // checks do not run with it.
        Engine::Vector3 start{0.0f};
        if (!view.IsPlaying()) {
            checker.Fault(
                fmt::format("the main game did not come into play within {} frames", MAX_START_FRAMES));
        } else {
            checker.CheckTable();
            if (view.HasPlayer())
                start = view.PlayerPosition();
            else
                checker.Fault(checker.index.File() + ": no player (a BackBasket) in the scene");
        }
        // Counts all errors logged since the capture was made, including those from
        // LoadEverything; warnings do not stop the play-through.
        const bool loadedClean = checker.faults.empty() && capture.Count(Engine::LogLevel::Error) == 0;
        if (!loadedClean) {
            std::printf(
                "check: the bot's play-through and the reach checks are left out, the stage has faults\n");
        } else {
            Bots::AutoPlayer bot;
            Bots::ClearWatcher clears;
            // The limit is in game time and not wall time, so it does not depend on how fast the
            // machine runs the frames.
            while (Engine::Time::TimeSinceStart() < MAX_CLEAR_SECONDS) {
                app.RunFrame(1.0f / 60.0f);
                // Updated before the bot acts, so the loop ends without another bot step once the
                // stage is cleared.
                clears.Update();
                if (clears.FirstClearSeconds())
                    break;
                bot.Step();
            }
            if (clears.FirstClearSeconds()) {
                std::printf("check: the bot cleared the stage in %.1f s of game time\n",
                            *clears.FirstClearSeconds());
                // Let the last presentations end, so the nav mesh holds every model.
                const double until = Engine::Time::TimeSinceStart() + SETTLE_SECONDS;
                // The bot is not stepped here; the game just runs on until the time is up.
                while (Engine::Time::TimeSinceStart() < until)
                    app.RunFrame(1.0f / 60.0f);
                checker.CheckReachability(start);
            } else
                checker.Fault(
                    fmt::format("the bot did not clear the stage within {:.0f} s of game time ({} of {} "
                                "objects completed)",
                                MAX_CLEAR_SECONDS, bot.View().CompletedObjects(), bot.View().TotalObjects()));
        }
    }
    std::error_code ec;
    // A folder that cannot be removed is not counted as a fault, as ec is not looked at.
    fs::remove_all(data, ec);
    for (const Engine::LogLine& line : capture.Lines())
        if (line.level == Engine::LogLevel::Error)
            std::printf("check: %s\n", line.text.c_str());
    for (const std::string& fault : checker.faults)
        std::printf("check: %s\n", fault.c_str());
    // One error line or one collected fault is enough to make the result 1.
    const int total = capture.Count(Engine::LogLevel::Error) + static_cast<int>(checker.faults.size());
    if (total > 0) {
        std::printf("check: %d %s\n", total, total == 1 ? "fault" : "faults");
        code = 1;
    } else {
        std::printf("check: ok\n");
    }
    return code;
}

} // namespace Tools
