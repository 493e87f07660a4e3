/*
 * Checks the stage data from loading to a cleared stage and returns 0 when it is in order, 1 when
 * there are faults. Run starts a headless application on a temporary data folder, loads the
 * assets, compares the object table with the placed stage objects, tests the fields on the stages
 * a player passes, lets a bot clear the stage and then tests reach on the result. The stage walk,
 * the bot and the last reach test are left out once a fault has been named, since they build on
 * what came before. Faults gather in the Checker and error lines in a log capture; both are
 * printed and counted together after the application has closed.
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
#include "Tools/StageSetup.h"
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
#include <set>

namespace Tools {
namespace {

using Games::DataTables::ObjectTable;
using Games::Scenes::MainGame::Objects::StageObject;
using ObjectState = StageObject::ObjectState;
namespace fs = std::filesystem;

// Relative to the main asset root and with its extension. JsonFiles leaves the extension off, so
// LoadEverything adds it again before comparing.
constexpr const char* TABLE_FILE = "Resources/DataTable/ObjectTable.json";

// The ids an object waits for, and the ids those wait for, to the roots.
std::set<int> Prerequisites(const std::vector<ObjectTable::Data>& rows, int id) {
    // `out` is also the list of ids already seen: insert tells whether an id is new, so a shared
    // prerequisite is followed once and a loop comes to an end. If 3 waits for 2 and 2 waits for
    // 1, the result for 3 is {1, 2}.
    std::set<int> out;
    std::vector<int> open{id};
    while (!open.empty()) {
        const int next = open.back();
        open.pop_back();
        for (const ObjectTable::Data& row : rows)
            if (row.Id == next)
                for (int before : row.CompletedIds)
                    if (out.insert(before).second)
                        open.push_back(before);
    }
    out.erase(id); // a loop through itself is the table loader's fault line, not a stage
    return out;
}

// The stages a player meets on the way, each as the ids that stand completed: for every object
// the stage when it opens (what it waits for completed) and when it is completed. Smallest first.
std::vector<std::set<int>> StagesOnTheWay(const std::vector<ObjectTable::Data>& rows) {
    // The outer set drops stages that are reached twice. For a chain 1, 2, 3 the rows give {} and
    // {1}, then {1} and {1, 2}, then {1, 2} and {1, 2, 3}: six inserts, four stages.
    std::set<std::set<int>> stages;
    for (const ObjectTable::Data& row : rows) {
        std::set<int> opens = Prerequisites(rows, row.Id);
        stages.insert(opens);
        opens.insert(row.Id);
        stages.insert(opens);
    }
    std::vector<std::set<int>> out(stages.begin(), stages.end());
    // Stages of equal size keep the set's own order through the stable sort, so the stages run in
    // the same order for the same table.
    std::stable_sort(out.begin(), out.end(),
                     [](const std::set<int>& a, const std::set<int>& b) { return a.size() < b.size(); });
    return out;
}

// Assets-relative paths without ".json" of every JSON file under a folder of the main root.
std::vector<std::string> JsonFiles(const std::string& folder) {
    std::vector<std::string> out;
    const fs::path root = Engine::AssetPaths::MainRoot();
    std::error_code ec;
    // A folder that does not exist gives an empty list, not a fault.
    if (!fs::is_directory(root / folder, ec))
        return out;
    // The error-code overloads keep the file system from throwing; a step that fails ends the walk
    // with the paths found so far.
    for (auto it = fs::recursive_directory_iterator(root / folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") {
            fs::path rel = fs::relative(it->path(), root, ec);
            rel.replace_extension();
            out.push_back(rel.generic_string());
        }
    // Directory order differs between file systems. Sorting keeps the order of loading, and of the
    // error lines it causes, the same everywhere.
    std::sort(out.begin(), out.end());
    return out;
}

// Reads every template and tuning asset, also those the stage does not use yet (the scenes and the
// templates they use are built by the play-through itself).
void LoadEverything() {
    std::vector<std::string> templates = JsonFiles("Templates");
    // The object table lies among the resources but is left out of the template list; CheckTable
    // looks at it through its own class.
    for (const std::string& path : JsonFiles("Resources"))
        if (path + ".json" != TABLE_FILE)
            templates.push_back(path);
    for (const std::string& path : templates) {
        // LoadTemplate is given the path without its "Resources/" prefix, which is 10 characters
        // long: "Resources/A/B" is passed as "A/B". Paths under Templates go in whole.
        if (path.rfind("Resources/", 0) == 0)
            Engine::Resources::LoadTemplate(path.substr(10));
        else
            Engine::Template::LoadAsset(path);
    }
    for (const char* folder : {"Params", "Materials"})
        for (const std::string& path : JsonFiles(folder))
            Engine::Assets::LoadAny(path);
}

// Gathers the fault lines of one run. `index` must be loaded before the checks, which name places
// through it, and Run reads `faults` between phases to decide whether to go on.
struct Checker {
    std::vector<std::string> faults;
    SceneIndex index;
    // Fields already named unreachable, by their name paths.
    std::set<std::string> unreachable;

    void Fault(std::string line) { faults.push_back(std::move(line)); }

    // Compares in both directions: rows without a stage object, then stage objects without a row.
    // It searches the current world, so the main game has to be in play.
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
            // Tests for exactly 2, so an id used by three rows gives one line, which names the
            // second of them by its index from 0.
            if (++rowCount[id] == 2)
                Fault(fmt::format("{}: /Elements/{}: row Id {} is not the first row with that id", TABLE_FILE,
                                  i, id));
            const bool placed = std::any_of(objects.begin(), objects.end(),
                                            [id](StageObject* o) { return o->ObjectId() == id; });
            if (!placed)
                Fault(fmt::format("{}: /Elements/{}: row Id {} has no stage object in {}", TABLE_FILE, i, id,
                                  index.File()));
        }
        // Runs after the row loop because it needs the finished counts. count is used since
        // operator[] would add the missing id to the map.
        for (StageObject* object : objects)
            if (!rowCount.count(object->ObjectId()))
                Fault(fmt::format("{}: stage object '{}' has the id {}, which no row of {} has",
                                  index.Where(*object->GetSceneObject()),
                                  SceneIndex::NamePath(*object->GetSceneObject()), object->ObjectId(),
                                  TABLE_FILE));
    }

    // The end of a fault line about a place the player cannot walk to: the nearest place they can.
    static std::string NearestWalkable(const Engine::Vector3& start, const Engine::Vector3& p) {
        Engine::Vector3 nearest;
        if (!Engine::World::Current().GetSystem<Engine::NavigationSystem>().Query().NearestReachablePoint(
                start, p, nearest))
            return "the start itself is off the nav mesh";
        return fmt::format("the nearest walkable point is ({:.1f}, {:.1f})", nearest.x, nearest.z);
    }

    // Tests the components of type T against the nav mesh as it is at the time of the call, so the
    // caller must let the stage settle first. Unlike CheckFieldsOnStage it does not look at an
    // object's state.
    template <typename T> void CheckReach(const Engine::Vector3& start, const char* what) {
        Engine::NavigationSystem& nav = Engine::World::Current().GetSystem<Engine::NavigationSystem>();
        for (T* c : Engine::World::Current().FindObjectsOfType<T>(true)) {
            const Engine::Vector3 p = c->GetTransform()->Position();
            if (!nav.Query().IsReachable(start, p))
                Fault(fmt::format(
                    "{}: {} '{}' at ({:.1f}, {:.1f}) cannot be reached on the nav mesh from the "
                    "player's start ({:.1f}, {:.1f}); {}",
                    index.Where(*c->GetSceneObject()), what, SceneIndex::NamePath(*c->GetSceneObject()), p.x,
                    p.z, start.x, start.z, NearestWalkable(start, p)));
        }
    }

    // On the stage as it stands now: the payment field of every open object and the production
    // field of every completed one, each named once (at the first stage it cannot be reached on).
    void CheckFieldsOnStage(const Engine::Vector3& start, const std::set<int>& completed) {
        Engine::NavigationSystem& nav = Engine::World::Current().GetSystem<Engine::NavigationSystem>();
        for (StageObject* object : Engine::World::Current().FindObjectsOfType<StageObject>(true)) {
            // Stays null for an object in any other state and for one that has no such field; both
            // are passed over below.
            Engine::Component* field = nullptr;
            const char* what = "";
            if (object->CurrentState() == ObjectState::Opened) {
                field = object->PaymentField();
                what = "payment field";
            } else if (object->CurrentState() == ObjectState::Completed) {
                field = object->CreateField();
                what = "production field";
            }
            if (!field)
                continue;
            // Stages are loaded anew between calls, so a field is remembered by its name path and
            // not by its address. The lookup comes before the reach query, which spares the query
            // for fields already named.
            const std::string key = SceneIndex::NamePath(*field->GetSceneObject());
            const Engine::Vector3 p = field->GetTransform()->Position();
            if (unreachable.count(key) || nav.Query().IsReachable(start, p))
                continue;
            unreachable.insert(key);
            Fault(fmt::format(
                "{}: object {} '{}': its {} at ({:.1f}, {:.1f}) cannot be reached on the nav mesh "
                "from the player's start ({:.1f}, {:.1f}) {}; {}",
                index.Where(*object->GetSceneObject()), object->ObjectId(),
                SceneIndex::NamePath(*object->GetSceneObject()), what, p.x, p.z, start.x, start.z,
                StageSetup::Words(completed), NearestWalkable(start, p)));
        }
    }

    // Each stage on the way, built from a save that holds just its completed objects, then a
    // fresh stage again. False when a stage did not come into play.
    bool CheckStagesOnTheWay(Engine::Application& app, const Engine::Vector3& start) {
        // The table is used without a null test. That holds because Run comes here only when
        // CheckTable has found it loaded and named no fault.
        ObjectTable* table = ObjectTable::Instance();
        for (const std::set<int>& completed : StagesOnTheWay(*table->Elements())) {
            if (!LoadStage(app, completed))
                return false;
            CheckFieldsOnStage(start, completed);
        }
        // The last stage in the loop is one with the most objects completed. The bot has to play
        // from the beginning, so the empty set is loaded before it takes over.
        return LoadStage(app, {});
    }

    bool LoadStage(Engine::Application& app, const std::set<int>& completed) {
        std::string fault;
        if (StageSetup::Load(app, completed, fault))
            return true;
        Fault(fault);
        return false;
    }

    // On the nav mesh of the cleared stage, where every model stands.
    void CheckReachability(const Engine::Vector3& start) {
        // Returns early so that the queries below have a mesh to work on.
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

// The options come by value, so replacing the data folder, the headless flag and the first scene
// does not reach the caller's own.
int StageCheck::Run(Engine::ApplicationOptions options) {
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);
    // Stands outside the application's block, so it is there before loading starts and still there
    // while the application closes; errors from both count.
    Engine::LogCapture capture;
    // A fresh save, so the check sees the stage as a new player does.
    std::random_device rd;
    // The random number keeps two checks that run at the same time from sharing a folder.
    const fs::path data = fs::temp_directory_path() / ("blocktown-check-" + std::to_string(rd()));
    options.dataDir = data.string();
    options.headless = true;
    options.firstScene = 0;
    Checker checker;
    int code = 0;
    {
        // The block closes the application before the data folder is removed and the totals are
        // taken, so nothing it does while closing comes after them.
        Games::Apps::AppInitializer::Instance().SetCreateDebugMenu(false);
        Engine::Application app(options);
        Games::Apps::GameWiring::Install(app);
        LoadEverything();
        // Fault lines name places in the last scene of this list, which must therefore not be
        // empty.
        checker.index.Load(Games::Apps::GameWiring::ScenePaths().back());

        app.Boot();
        // Remains the origin when no player is found, but that case adds a fault, and the phases
        // that use `start` are then left out.
        Engine::Vector3 start{0.0f};
        Bots::StageView view;
        if (!StageSetup::RunToPlay(app, view)) {
            checker.Fault(fmt::format("the main game did not come into play within {} frames",
                                      StageSetup::MAX_START_FRAMES));
        } else {
            checker.CheckTable();
            if (view.HasPlayer())
                start = view.PlayerPosition();
            else
                checker.Fault(checker.index.File() + ": no player (a BackBasket) in the scene");
        }
        // Error lines count here as well as faults, so an asset that did no more than log an error
        // while loading is enough to leave out the long phases.
        const bool loadedClean = checker.faults.empty() && capture.Count(Engine::LogLevel::Error) == 0;
        if (!loadedClean) {
            std::printf(
                "check: the bot's play-through and the reach checks are left out, the stage has faults\n");
        } else if (!checker.CheckStagesOnTheWay(app, start) || !checker.faults.empty()) {
            // Also reached when all the stages loaded but a field was out of reach:
            // CheckStagesOnTheWay returns true then, and only the fault list tells.
            std::printf("check: the bot's play-through is left out, the stages on the way have faults\n");
        } else {
            Bots::AutoPlayer bot;
            Bots::ClearWatcher clears;
            // The stage walk has already run on this clock, so the bot's time is measured from
            // here.
            const double botStart = Engine::Time::TimeSinceStart();
            while (Engine::Time::TimeSinceStart() - botStart < MAX_CLEAR_SECONDS) {
                // A fixed step makes the limit one of game time: 60 frames are one second however
                // long they take to compute.
                app.RunFrame(1.0f / 60.0f);
                // The watcher looks before the bot moves, so the loop ends on the frame that
                // cleared the stage without one more bot step.
                clears.Update();
                if (clears.FirstClearSeconds())
                    break;
                bot.Step();
            }
            if (clears.FirstClearSeconds()) {
                // The clear is timed on the same clock as botStart. A clear at 400 s after a start
                // at 100 s prints 300.0.
                std::printf("check: the bot cleared the stage in %.1f s of game time\n",
                            *clears.FirstClearSeconds() - botStart);
                // Let the last presentations end, so the nav mesh holds every model.
                StageSetup::RunFor(app, StageSetup::SETTLE_SECONDS);
                checker.CheckReachability(start);
            } else
                checker.Fault(
                    fmt::format("the bot did not clear the stage within {:.0f} s of game time ({} of {} "
                                "objects completed)",
                                MAX_CLEAR_SECONDS, bot.View().CompletedObjects(), bot.View().TotalObjects()));
        }
    }
    // The error code is ignored on purpose: a temporary folder that stays behind says nothing
    // about the stage.
    std::error_code ec;
    fs::remove_all(data, ec);
    for (const Engine::LogLine& line : capture.Lines())
        if (line.level == Engine::LogLevel::Error)
            std::printf("check: %s\n", line.text.c_str());
    for (const std::string& fault : checker.faults)
        std::printf("check: %s\n", fault.c_str());
    // Two error lines and one fault print "3 faults" and make the result 1.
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
