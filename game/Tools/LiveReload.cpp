/*
 * Watches files by modification time and size and brings edits into the running game. Poll limits
 * how often PollNow runs, and PollNow asks Changed about each file, which compares it with the
 * state remembered in m_Seen. Edits to loaded assets and to the object table are applied at once,
 * while edits to scenes and templates only clear the template cache and wait for ReloadScene or
 * another scene reload.
 */
#include "Tools/LiveReload.h"

#include "Games/DataTables/ObjectTable.h"
#include "Games/Scenes/MainGame/Objects/StageObjectManager.h"
#include "Games/Scenes/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Asset.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/Template.h"

#include <algorithm>

namespace Tools {
namespace {
using Games::DataTables::ObjectTable;
using Games::Scenes::MainGame::Objects::StageObject;
using Games::Scenes::MainGame::Objects::StageObjectManager;

// Runs after an asset was reloaded, so that components can react to the new values through
// OnValidate.
void ValidateAll() {
    if (!Engine::World::HasCurrent())
        return;
    for (Engine::Component* c : Engine::World::Current().FindObjectsOfType<Engine::Component>(true))
        c->OnValidate();
}
} // namespace

// The first look at a key only records the file and reports no change, so the first poll does not
// apply everything again. A file whose time cannot be read keeps its old record, so one that
// vanishes briefly while being saved is still compared with its state from before.
bool LiveReload::Changed(const std::string& key, const std::filesystem::path& file) {
    std::error_code ec;
    Seen now;
    now.time = std::filesystem::last_write_time(file, ec);
    if (ec)
        return false;
    now.size = std::filesystem::file_size(file, ec);
    auto it = m_Seen.find(key);
    if (it == m_Seen.end()) {
        m_Seen[key] = now;
        return false;
    }
    // Any difference counts, not just a later time, so putting back an older copy is noticed too.
    const bool changed = it->second.time != now.time || it->second.size != now.size;
    // Stored before the caller applies the edit: one that fails is not tried again at every poll,
    // only after the file changes once more.
    it->second = now;
    return changed;
}

void LiveReload::Poll() {
    const auto now = std::chrono::steady_clock::now();
    if (now < m_NextPoll)
        return;
    // Counted from now and not from the missed deadline, so a long stall is not followed by a
    // burst of polls.
    m_NextPoll = now + std::chrono::milliseconds(static_cast<int>(POLL_SECONDS * 1000));
    PollNow();
}

void LiveReload::PollNow() {
    std::vector<std::string> assets = Engine::Assets::LoadedPaths();
    std::sort(assets.begin(), assets.end());
    for (const std::string& path : assets) {
        std::filesystem::path file;
        // The key prefixes keep separate records for the kinds of watch. With a shared key, the
        // first look at a file would use up the change for the second.
        if (Engine::AssetPaths::Resolve(path, file) && Changed("asset:" + path, file)) {
            if (ApplyAsset(path))
                Engine::Log::Info("watch: {} applied", file.string());
            else
                Engine::Log::Error("watch: {} not applied; the values in use stay", file.string());
        }
    }
    std::filesystem::path table;
    if (Engine::AssetPaths::Resolve(TABLE_PATH, table) && Changed("table", table)) {
        if (ApplyTable())
            Engine::Log::Info("watch: {} applied", table.string());
        else
            Engine::Log::Error("watch: {} not applied; the rows in use stay", table.string());
    }
    LookAtFolder("Scenes");
    LookAtFolder("Templates");
    if (!m_Announced && StageObjectManager::Instance()) {
        m_Announced = true;
        Engine::Log::Info("watch: watching {} tuning assets, the object table, scenes and templates",
                          assets.size());
    }
}

void LiveReload::LookAtFolder(const std::string& folder) {
    const std::filesystem::path root = Engine::AssetPaths::MainRoot() / folder;
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec))
        return;
    bool changed = false;
    // The loop goes on after the first change so that every file's record is brought up to date;
    // the cache is then cleared once for all of them.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && Changed("file:" + it->path().string(), it->path())) {
            Engine::Log::Info("watch: {} changed; it is read again at the next scene reload ({} or the debug "
                              "menu's reload button)",
                              it->path().string(), RELOAD_KEY);
            changed = true;
        }
    if (changed)
        Engine::Template::ClearCache();
}

// Clears the cache itself, because a template may have been edited since the last poll.
void LiveReload::ReloadScene() {
    Engine::Template::ClearCache();
    if (Games::Scenes::SceneManager* scenes = Games::Scenes::SceneManager::Instance()) {
        Engine::Log::Info("watch: reloading the scene from its files");
        scenes->Reload();
    } else
        Engine::Log::Error("watch: there is no SceneManager; the scene is not reloaded");
}

bool LiveReload::ApplyAsset(const std::string& assetPath) {
    if (!Engine::Assets::Reload(assetPath))
        return false;
    ValidateAll();
    return true;
}

bool LiveReload::ApplyTable() {
    std::filesystem::path file;
    std::string text;
    if (!Engine::AssetPaths::Resolve(TABLE_PATH, file) || !Engine::AssetPaths::ReadText(file, text))
        return false;
    std::vector<ObjectTable::Data> rows;
    // The rows are parsed into a local list first, so a file that cannot be read or parsed leaves
    // the table untouched.
    if (!ObjectTable::ReadTable(text, file.string(), rows))
        return false;
    ObjectTable* table = ObjectTable::Instance();
    if (!table || !table->IsLoaded()) {
        Engine::Log::Error("watch: the object table is not loaded yet; nothing to apply the edit to");
        return false;
    }
    // Has to come before the loops below, which fetch each object's row from the table.
    table->ReplaceRows(std::move(rows));
    StageObjectManager* manager = StageObjectManager::Instance();
    // Without a stage the new rows are already in place, so the edit counts as applied.
    if (!manager)
        return true;
    // Rows are handed to all objects before any state is checked, so no check runs while a later
    // object still holds values from the old table.
    for (const Engine::Ref<StageObject>& ref : manager->StageObjects())
        if (StageObject* object = ref.Get()) {
            if (const ObjectTable::Data* row = table->GetData(object->ObjectId()))
                object->ApplyTableRow(*row);
            else
                Engine::Log::Error(
                    "watch: {}: no row has the id {} of the stage object '{}'; it keeps its values",
                    file.string(), object->ObjectId(), object->GetSceneObject()->Name());
        }
    // States only rise: what the edit now allows opens or completes, in registration order.
    for (const Engine::Ref<StageObject>& ref : manager->StageObjects())
        if (StageObject* object = ref.Get())
            object->CheckState();
    return true;
}

} // namespace Tools
