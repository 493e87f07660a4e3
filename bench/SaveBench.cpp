// What a progress change costs the frame. Written in the frame (the file replaced whole, flushed,
// renamed and the folder flushed, as every change once did) against handed to the save writer
// (the record turned into text and passed to its thread), and against a frame in which the game
// only asks for a save and the interval decides. The record has the shipped stage's twelve
// entries; the data folder is a fresh one under the system's temporary folder, so set TMPDIR to
// put it on the disk to be measured.
#include "Games/Saves/SaveDataManager.h"
#include "Libraries/Files/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Paths.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

using Games::Saves::SaveData;
using Games::Saves::SaveDataManager;
using State = SaveData::ObjectData::State;
namespace fs = std::filesystem;

namespace {

constexpr int ENTRIES = 12;

class SaveStage {
public:
    SaveStage() {
        Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);
        m_Folder = fs::temp_directory_path() / ("blocktown-save-bench-" + std::to_string(::getpid()));
        fs::create_directories(m_Folder);
        Engine::Paths::SetPersistentDataPath(m_Folder);
        Engine::Time::Reset();
        m_World = std::make_unique<Engine::World>();
        m_World->CreateScene("Bench");
        m_Manager = Engine::SceneObject::Create("Saves")->AddComponent<SaveDataManager>();
        m_Manager->LoadSaveData();
        for (int id = 1; id <= ENTRIES; ++id)
            m_Manager->SaveData()->AddNewObjectData(id, State::Opened, 10).paid_block_num = id;
        m_World->RunFrame(1.0f / 60.0f);
    }
    ~SaveStage() {
        m_World.reset();
        Engine::Paths::SetPersistentDataPath({});
        std::error_code ec;
        fs::remove_all(m_Folder, ec);
    }
    SaveDataManager& Manager() { return *m_Manager; }
    // A production step: one lying count changes.
    void Change() { ++m_Manager->SaveData()->GetObjectData(1)->created_block_num; }
    void Frame() { m_World->RunFrame(1.0f / 60.0f); }

private:
    fs::path m_Folder;
    std::unique_ptr<Engine::World> m_World;
    SaveDataManager* m_Manager = nullptr;
};

void BM_SaveWrittenInTheFrame(benchmark::State& state) {
    SaveStage stage;
    const std::string path = SaveDataManager::SaveFilePath();
    std::string error;
    for (auto _ : state) {
        stage.Change();
        if (!Libraries::Files::AtomicFile::Write(path, stage.Manager().SaveData()->ToJson(), error))
            state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_SaveWrittenInTheFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SaveHandedToTheWriter(benchmark::State& state) {
    SaveStage stage;
    for (auto _ : state) {
        stage.Change();
        stage.Manager().SaveCurrentProgressAtOnce();
        stage.Manager().WritePending();
    }
    stage.Manager().Flush();
    state.counters["files_written_per_handover"] =
        static_cast<double>(stage.Manager().SaveFilesWritten()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SaveHandedToTheWriter)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A frame of the world holding only the save manager, with a change asked for in every frame.
void BM_FrameAskingForASave(benchmark::State& state) {
    SaveStage stage;
    for (auto _ : state) {
        stage.Change();
        stage.Manager().SaveCurrentProgress();
        stage.Frame();
    }
}
BENCHMARK(BM_FrameAskingForASave)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
