// The promises about the save file, checked on the real program: hard kills at random moments
// never leave a file that does not parse nor one older than the one before it, and a second
// program on the same data folder says so and writes nothing.
#include "Games/Saves/SaveData.h"
#include "support/TempAssets.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

extern char** environ;

using Games::Saves::SaveData;
namespace fs = std::filesystem;

namespace {

using TestSupport::ReadText;

// Starts the program with `args`, its output going to `log`.
pid_t Start(const std::vector<std::string>& args, const fs::path& log) {
    std::vector<std::string> all{BLOCKTOWN_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Which file lies at `path` and when it was last changed; a replacement gives a new inode.
std::tuple<ino_t, time_t, long> FileId(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {0, 0, 0};
    return {info.st_ino, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Progress that only rises while nobody resets the stage: per object its state, then its paid
// count; and the clear count.
struct Progress {
    std::map<int, std::pair<int, int>> objects;
    int clears = 0;

    static Progress Of(const SaveData& data) {
        Progress p;
        if (data.object_data)
            for (const SaveData::ObjectData& e : *data.object_data)
                p.objects.emplace(e.object_id, std::make_pair(static_cast<int>(e.state), e.paid_block_num));
        p.clears = data.clear_count;
        return p;
    }
    // Every object of `earlier` is here, and nothing went back.
    bool AtLeast(const Progress& earlier, std::string& why) const {
        if (clears < earlier.clears)
            why = "the clear count went back";
        for (const auto& [id, before] : earlier.objects) {
            auto it = objects.find(id);
            if (it == objects.end())
                why = "object " + std::to_string(id) + " was lost";
            else if (it->second < before)
                why = "object " + std::to_string(id) + " went back";
        }
        return why.empty();
    }
    int Total() const {
        int total = clears * 100000;
        for (const auto& [id, value] : objects)
            total += value.first * 1000 + value.second;
        return total;
    }
};

} // namespace

TEST(RealProgramSave, HardKillsAtRandomMomentsNeverBreakTheSaveNorTakeItBack) {
    constexpr int RUNS = 24;
    TestSupport::TempDir data;
    const fs::path save = data.Path() / "savedata.json";
    std::mt19937 random(20261225);
    // A clear takes about a second of a fast headless run: the kills fall all along the play.
    std::uniform_int_distribution<int> waitMs(0, 300);
    Progress last;
    int kills = 0;
    int saves = 0;
    int advanced = 0;
    for (int run = 0; run < RUNS; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const auto before = FileId(save);
        const pid_t pid = Start({"--headless", "--autoplay", "--quiet", "--seed", std::to_string(run + 1),
                                 "--data-dir", data.Path().string()},
                                data.Path() / "run.log");
        ASSERT_GT(pid, 0);
        // Every other run is killed only once it has replaced the file at least once, so that
        // the kills fall in play however slow the machine; the others may fall in the start-up.
        if (run % 2 == 1)
            for (int waited = 0; waited < 3000 && FileId(save) == before; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs(random)));
        ::kill(pid, SIGKILL);
        Wait(pid);
        ++kills;
        if (!fs::exists(save))
            continue;
        ++saves;
        const std::string text = ReadText(save);
        SaveData read;
        std::string error;
        std::vector<std::string> dropped;
        ASSERT_TRUE(SaveData::FromJson(text, read, error, &dropped)) << error << "\n" << text;
        EXPECT_TRUE(dropped.empty()) << text;
        const Progress now = Progress::Of(read);
        std::string why;
        EXPECT_TRUE(now.AtLeast(last, why)) << why << "\n" << text;
        advanced += now.Total() > last.Total() ? 1 : 0;
        last = now;
        for (const auto& entry : fs::directory_iterator(data.Path()))
            EXPECT_EQ(entry.path().filename().string().find(".broken"), std::string::npos)
                << "a killed run never leaves a save that must be kept aside";
    }
    EXPECT_EQ(kills, RUNS);
    EXPECT_GE(saves, RUNS / 2) << "the runs got far enough to save";
    EXPECT_GT(last.Total(), 0) << "progress was made across the kills";
    std::printf("%d kills, %d saves read, %d of them with new progress\n", kills, saves, advanced);
}

TEST(RealProgramSave, ASecondProgramOnTheSameDataFolderSaysSoAndWritesNothing) {
    TestSupport::TempDir data;
    data.Write("savedata.json", R"({"object_data":[],"clear_count":4})");
    // The running game's claim, as a first program holds it.
    const int holder = ::open((data.Path() / "blocktown.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(data.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();

    const fs::path log = data.Path() / ".." / (data.Path().filename().string() + "-second.log");
    const pid_t second = Start(
        {"--headless", "--frames", "600", "--scene", "MainGame", "--data-dir", data.Path().string()}, log);
    ASSERT_GT(second, 0);
    EXPECT_NE(Wait(second), 0);
    const std::string said = ReadText(log);
    fs::remove(log);
    EXPECT_NE(said.find("in use by another running blocktown"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(ReadText(data.Path() / "savedata.json"), R"({"object_data":[],"clear_count":4})");

    // Once the first program is gone, the folder is free.
    ::close(holder);
    const pid_t third = Start({"--headless", "--frames", "30", "--quiet", "--data-dir", data.Path().string()},
                              data.Path() / "third.log");
    EXPECT_EQ(Wait(third), 0) << ReadText(data.Path() / "third.log");
}

// SIGINT and SIGTERM end the run as a closed window does: the loop stops, what is pending is
// written, and the file holds the progress the run ended with.
TEST(RealProgramSave, QuittingOnASignalWritesTheLastProgress) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        TestSupport::TempDir data;
        const fs::path report = data.Path() / "report.json";
        const pid_t pid = Start({"--headless", "--autoplay", "--quiet", "--data-dir", data.Path().string(),
                                 "--report", report.string()},
                                data.Path() / "run.log");
        ASSERT_GT(pid, 0);
        // Into play (the first save is there), then a little more of it.
        for (int waited = 0; waited < 2000 && !fs::exists(data.Path() / "savedata.json"); ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, signal);
        EXPECT_EQ(Wait(pid), 0) << ReadText(data.Path() / "run.log");
        const nlohmann::json ran = nlohmann::json::parse(ReadText(report), nullptr, false);
        ASSERT_TRUE(ran.is_object());
        SaveData saved;
        std::string error;
        ASSERT_TRUE(SaveData::FromJson(ReadText(data.Path() / "savedata.json"), saved, error)) << error;
        ASSERT_TRUE(ran["objects"].is_array());
        int compared = 0;
        for (const nlohmann::json& object : ran["objects"]) {
            const SaveData::ObjectData* entry = saved.GetObjectData(object["id"].get<int>());
            if (!entry || object["paid_block_num"].is_null())
                continue;
            // A record whose prerequisites were completed opens silently when it is read, and
            // reaches the file with its next change: the saved state may be below the shown one.
            EXPECT_LE(static_cast<int>(entry->state), object["state"].get<int>()) << object.dump();
            EXPECT_EQ(entry->paid_block_num, object["paid_block_num"].get<int>()) << object.dump();
            EXPECT_EQ(entry->created_block_num, object["created_block_num"].get<int>()) << object.dump();
            ++compared;
        }
        EXPECT_GT(compared, 0);
    }
}
