// The stage tools end to end, through the program as a designer or tester runs it: the asset
// check on the shipped and on a broken copy of the assets, the map, live reload during a headless
// run, and a recorded bot run replayed.
#include "ProgramRun.h"
#include "engine/gfx/PixelImage.h"
#include "engine/platform/DataFolderLock.h"
#include "support/ScopedEnv.h"
#include "support/TempAssets.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using ToolTests::ProgramRun;
using ToolTests::RunProgram;

// A file that cannot be opened reads as an empty string, with no error here. A comparison with
// expected text then fails, and the JSON parser throws on it.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
// Truncates and rewrites the file in place. The unnamed stream is destroyed at the end of the
// statement, which flushes and closes the file, so a program started on the next line sees the
// whole text.
void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::trunc) << text;
}
// Counts the direct entries only, hidden ones included, and does not go into subfolders. The
// folder must exist, since the iterator throws on a missing one.
size_t Entries(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}
// Changes the first occurrence only, and the text must match the asset file to the letter, spaces
// included. When the asset's wording has changed, the assertion marks the test failed instead of
// letting it run on assets that were never altered. A fatal assertion returns from this helper
// only, so the calling test goes on.
void Replace(const fs::path& p, const std::string& from, const std::string& to) {
    std::string s = ReadFile(p);
    const size_t at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
    WriteFile(p, s);
}

// gtest builds a new fixture object for each test, so each has its own m_Dir. Logs, asset copies,
// saves and reports are all put below it, which leaves the shipped assets as they are.
class Tools : public ::testing::Test {
protected:
    // A copy of the shipped assets to change.
    fs::path CopyAssets() {
        // The target does not exist yet and is created by the copy. The recursive option is needed
        // because the tables, scenes and templates lie several folders deep.
        const fs::path copy = m_Dir.Path() / "assets";
        fs::copy(BLOCKTOWN_ASSETS, copy, fs::copy_options::recursive);
        return copy;
    }
    // Outlives the locals of a test body, so a ProgramRun declared there has stopped its process
    // before this goes.
    TestSupport::TempDir m_Dir;
};

TEST_F(Tools, CheckPassesOnTheShippedStageAndPrintsTheTimeToClear) {
    std::string out;
    EXPECT_EQ(RunProgram({"--check", "--assets", BLOCKTOWN_ASSETS}, m_Dir.Path() / "log", out), 0) << out;
    // The time must have exactly one decimal: "812.4 s" matches, "812.45 s" does not.
    EXPECT_TRUE(std::regex_search(out, std::regex("check: the bot cleared the stage in [0-9]+\\.[0-9] s")))
        << out;
    EXPECT_NE(out.find("check: ok"), std::string::npos) << out;
}

TEST_F(Tools, CheckOnABrokenCopyNamesEachFaultByFileAndPath) {
    const fs::path assets = CopyAssets();
    // A row without an object, an object whose id has no row, an unknown field in a template and
    // a tuning value of the wrong type.
    Replace(assets / "Resources/DataTable/ObjectTable.json", "\"NeedBlockNum\": 140}",
            "\"NeedBlockNum\": 140},\n    {\"Id\": 12, \"ProductionLimit\": 0, \"Production\": 0, "
            "\"CompletedIds\": [11], "
            "\"NeedBlockNum\": 10}");
    // One edit makes two faults: the row with Id 11 loses its object, and the object now asks for
    // 13, an id without a row. Both are looked for below.
    Replace(assets / "Scenes/MainGame.json",
            "\"name\": \"ClockTower\", \"position\": [0, 0, 26.4], \"set\": "
            "{\"StageObject\": {\"m_ObjectId\": 11}}",
            "\"name\": \"ClockTower\", \"position\": [0, 0, 26.4], \"set\": {\"StageObject\": "
            "{\"m_ObjectId\": 13}}");
    // The unknown key goes in front of the real one, so the template stays valid JSON and
    // m_ObjectId keeps its value.
    Replace(assets / "Templates/Stage/Objects/Cafe.json", "\"m_ObjectId\"",
            "\"m_ObjectIdd\": 1, \"m_ObjectId\"");
    // The old number is not removed but becomes the value of "m_Unused", which keeps the file
    // parseable with a string where the price was.
    Replace(assets / "Params/BlockParam.json", "\"m_Price\": ", "\"m_Price\": \"one\", \"m_Unused\": ");
    std::string out;
    EXPECT_EQ(RunProgram({"--check", "--assets", assets.string()}, m_Dir.Path() / "log", out), 1) << out;
    // Takes a regular expression, so dots in file names are escaped. It captures by reference and
    // must be called after the run has filled the output.
    auto has = [&](const std::string& pattern) {
        EXPECT_TRUE(std::regex_search(out, std::regex(pattern))) << pattern << "\n" << out;
    };
    // The index in the path counts from 0 while the row ids start at 1: the added row with Id 12
    // is /Elements/11, and the one with Id 11 is /Elements/10.
    has(R"(check: Resources/DataTable/ObjectTable\.json: /Elements/11: row Id 12 has no stage object)");
    has(R"(check: Resources/DataTable/ObjectTable\.json: /Elements/10: row Id 11 has no stage object)");
    // The positions in the scene tree are left open, so adding or reordering scene objects does
    // not break the test.
    has(R"(check: Scenes/MainGame\.json: /objects/[0-9]+/children/[0-9]+/children/[0-9]+: stage object )"
        R"('Stage/Objects/ClockTower' has the id 13, which no row)");
    has(R"(check: .*Templates/Stage/Objects/Cafe\.json: .*m_ObjectIdd)");
    has(R"(check: .*Params/BlockParam\.json: /m_Price)");
    // The total is not pinned here, as one edit can bring more than one fault; the walker and cafe
    // tests below do pin theirs.
    has(R"(check: [0-9]+ faults)");
    EXPECT_EQ(out.find("check: ok"), std::string::npos);
}

TEST_F(Tools, CheckFindsAWalkerTargetOffTheWalkableGround) {
    const fs::path assets = CopyAssets();
    // Positions are x, height, z, and the check reports x and z: [60, 0, 60] is expected back as
    // (60.0, 60.0).
    Replace(assets / "Scenes/MainGame.json", "{\"name\": \"Crossing\", \"position\": [-2.6, 0, -4]",
            "{\"name\": \"Crossing\", \"position\": [60, 0, 60]");
    std::string out;
    EXPECT_EQ(RunProgram({"--check", "--assets", assets.string()}, m_Dir.Path() / "log", out), 1) << out;
    EXPECT_TRUE(std::regex_search(
        out, std::regex(R"(check: Scenes/MainGame\.json: /objects/[0-9/a-z]+: walker target )"
                        R"('Walkers/[A-Za-z/]*Crossing' at \(60\.0, 60\.0\) cannot be )"
                        R"(reached on the nav mesh from the player's start)")))
        << out;
    // The singular word and the line break make this exact: "check: 11 faults" would not match.
    // Moving the crossing must cause this fault and no other.
    EXPECT_NE(out.find("check: 1 fault\n"), std::string::npos) << out;
}

TEST_F(Tools, ProgramRefusesARunWithoutAssetsOrAScreenshotWithoutAWindow) {
    // Exists but holds nothing, unlike the "asets" path below, which is never created. The two
    // must be told apart in the message though both end with status 6.
    const fs::path empty = m_Dir.Path() / "empty";
    fs::create_directories(empty);
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string line;
    };
    // Shared by the cases that name a data folder, so the one look at savedata.json after the loop
    // covers them all.
    const std::string data = (m_Dir.Path() / "data").string();
    const Case cases[] = {
        {{"--headless", "--frames", "5", "--data-dir", data, "--assets", (m_Dir.Path() / "asets").string()},
         6,
         "assets folder " + (m_Dir.Path() / "asets").string() + " is missing"},
        {{"--headless", "--frames", "5", "--data-dir", data, "--assets", empty.string()},
         6,
         "assets folder " + empty.string() + " is empty"},
        {{"--check", "--assets", empty.string()}, 6, "is empty"},
        {{"--headless", "--frames", "5", "--data-dir", data, "--screenshot",
          (m_Dir.Path() / "s.png").string()},
         2,
         "--screenshot needs a window; it cannot go with --headless"},
    };
    for (const Case& c : cases) {
        std::string out;
        // The log path is the same for each case; the run opens it with "w", so the output holds
        // the lines of this case alone.
        EXPECT_EQ(RunProgram(c.args, m_Dir.Path() / "log", out, 60), c.code) << out;
        EXPECT_NE(out.find(c.line), std::string::npos) << c.line << "\n" << out;
    }
    EXPECT_FALSE(fs::exists(m_Dir.Path() / "s.png"));
    EXPECT_FALSE(fs::exists(fs::path(data) / "savedata.json")) << "a refused run writes no progress";
}

TEST_F(Tools, CheckNamesAFieldOutsideTheWalkableTownOnTheStageWhereItsObjectOpens) {
    // The cafe moved over the west hedge: it opens after the road north, out of the player's reach.
    const fs::path assets = CopyAssets();
    // Only x changes, from -5.5 to -16. The message below gives the nearest walkable point at
    // about x = -10, so the cafe lies some six metres outside the walkable ground.
    Replace(assets / "Scenes/MainGame.json", "\"name\": \"Cafe\", \"position\": [-5.5, 0, 20]",
            "\"name\": \"Cafe\", \"position\": [-16, 0, 20]");
    std::string out;
    EXPECT_EQ(RunProgram({"--check", "--assets", assets.string()}, m_Dir.Path() / "log", out), 1) << out;
    // The completed objects 1, 2, 3, 5 and 7 are the state of the stage in which object 9 opens,
    // and reachability is judged in that state. The field's z is left open, while its x must be
    // the moved one.
    EXPECT_TRUE(std::regex_search(
        out,
        std::regex(R"(check: Scenes/MainGame\.json: /objects/[0-9/a-z]+: object 9 'Stage/Objects/Cafe': )"
                   R"(its payment field at \(-16\.0, [0-9.]+\) cannot be reached on the nav mesh from the )"
                   R"(player's start \(0\.0, -12\.2\) with objects 1, 2, 3, 5, 7 completed; )"
                   R"(the nearest walkable point is \(-10\.[0-9], [0-9.]+\))")))
        << out;
    EXPECT_NE(out.find("its production field at (-16.0"), std::string::npos) << out;
    // Said at once, not after a bot that wanders for half an hour of game time.
    EXPECT_EQ(out.find("the bot did not clear"), std::string::npos) << out;
    // One fault for the payment field and one for the production field, both moved along with the
    // cafe.
    EXPECT_NE(out.find("check: 2 faults\n"), std::string::npos) << out;
}

TEST_F(Tools, MapOfTheShippedStageShowsTheTown) {
    const fs::path png = m_Dir.Path() / "map.png";
    std::string out;
    // Fatal on failure, because everything after it reads the picture this run writes.
    ASSERT_EQ(RunProgram({"--map", png.string(), "--assets", BLOCKTOWN_ASSETS}, m_Dir.Path() / "log", out), 0)
        << out;
    Engine::PixelImage image;
    ASSERT_TRUE(image.LoadPng(png.string()));
    EXPECT_GT(image.Width(), 800);
    EXPECT_GT(image.Height(), 800);
    // Buildings each in a colour of their own, pale while closed; hedges; the walkable ground
    // tinted over the grass; free lots outlined.
    struct Colour {
        // The bound atLeast is exclusive: a colour passes with more matching pixels than this, not
        // with exactly as many.
        const char* what;
        int r, g, b;
        int atLeast;
    };
    const Colour colours[] = {
        {"the cottage, completed", 214, 39, 40, 2000},
        {"the bakery, open", 31, 119, 180, 2000},
        {"the clock tower, closed and pale", 185, 185, 240, 1000},
        {"hedges", 30, 90, 40, 20000},
        {"walkable ground", 232, 235, 164, 100000},
        {"free lot outlines", 20, 100, 220, 1000},
    };
    for (const Colour& c : colours) {
        int count = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                const uint8_t* p = image.Pixel(x, y);
                // Each comparison adds 0 or 1. A channel may be off by up to 11 either way, so red
                // 214 accepts 203 to 225. The bytes widen to int before the subtraction, so a
                // darker pixel gives a negative difference and does not wrap.
                count += std::abs(p[0] - c.r) < 12 && std::abs(p[1] - c.g) < 12 && std::abs(p[2] - c.b) < 12;
            }
        EXPECT_GT(count, c.atLeast) << c.what;
    }
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(map: free lots of 4 x 4 m at \(-?[0-9]+, -?[0-9]+\))")))
        << out;
}

TEST_F(Tools, WatchedTableEditChangesTheRunningGame) {
    const fs::path assets = CopyAssets();
    const fs::path table = assets / "Resources/DataTable/ObjectTable.json";
    const fs::path report = m_Dir.Path() / "report.json";
    // Nobody plays: without the edit the run would only end at its frame limit.
    ProgramRun run({"--headless", "--watch", "--until-clear", "--frames", "100000000", "--assets",
                    assets.string(), "--data-dir", (m_Dir.Path() / "data").string(), "--report",
                    report.string()},
                   m_Dir.Path() / "log");
    // The first edit has to wait for this line; made earlier, it could be loaded as the starting
    // state and never count as a change.
    ASSERT_TRUE(run.WaitForOutput("watch: watching", 60)) << run.Output();
    // Broken edits are reported and change nothing; a good tuning edit is applied.
    WriteFile(table, "{\"Elements\": [{\"Id\": \"x\"}");
    // Each edit waits for its own answer before the next is made, so two changes cannot be taken
    // in together and each message belongs to a known edit.
    ASSERT_TRUE(run.WaitForOutput("ObjectTable.json not applied", 30)) << run.Output();
    const fs::path param = assets / "Params/BlockCreateFieldParam.json";
    WriteFile(param, "{\"type\": \"BlockCreateFieldParam\", \"m_CollectInterval\": \"soon\"}");
    ASSERT_TRUE(run.WaitForOutput("BlockCreateFieldParam.json not applied", 30)) << run.Output();
    WriteFile(param, "{\"type\": \"BlockCreateFieldParam\", \"m_CollectInterval\": 0.2}");
    // The search covers the whole output since the start, but the earlier refusal cannot satisfy
    // it: "BlockCreateFieldParam.json not applied" does not contain "BlockCreateFieldParam.json
    // applied".
    ASSERT_TRUE(run.WaitForOutput("BlockCreateFieldParam.json applied", 30)) << run.Output();
    // Every object needs nothing and waits for nothing: the stage completes at once.
    std::string rows;
    // Keeps the ids 1 to 11, so the objects in the scene still find their rows. The comma goes
    // before each row but the first, which leaves no trailing one.
    for (int id = 1; id <= 11; ++id)
        rows += std::string(id > 1 ? ",\n" : "") + "{\"Id\": " + std::to_string(id) +
                ", \"ProductionLimit\": 5, \"Production\": 1, \"CompletedIds\": [], \"NeedBlockNum\": 0}";
    WriteFile(table, "{\"Elements\": [" + rows + "]}");
    // Wait gives -1 when the time runs out, so a game that ignored the new table fails here. The
    // report is read only after the process has ended and is complete.
    ASSERT_EQ(run.Wait(120), 0) << run.Output();
    const std::string out = run.Output();
    EXPECT_NE(out.find("ObjectTable.json applied"), std::string::npos) << out;
    nlohmann::json r = nlohmann::json::parse(ReadFile(report));
    EXPECT_TRUE(r["stage_clear"].get<bool>()) << r.dump();
}

TEST_F(Tools, RecordedBotRunReplaysToTheSameReport) {
    const fs::path session = m_Dir.Path() / "session.jsonl";
    const fs::path first = m_Dir.Path() / "first.json", second = m_Dir.Path() / "second.json";
    std::string out;
    ASSERT_EQ(RunProgram({"--headless", "--autoplay", "--until-clear", "--record", session.string(),
                          "--report", first.string(), "--data-dir", (m_Dir.Path() / "data").string(),
                          "--assets", BLOCKTOWN_ASSETS},
                         m_Dir.Path() / "log1", out),
              0)
        << out;
    // Neither a bot nor a data folder is given: the touches come from the session file.
    ASSERT_EQ(RunProgram({"--headless", "--replay", session.string(), "--report", second.string(), "--assets",
                          BLOCKTOWN_ASSETS},
                         m_Dir.Path() / "log2", out),
              0)
        << out;
    EXPECT_NE(out.find("the same report as the recording"), std::string::npos) << out;
    // This JSON type sorts its keys, so the comparison does not depend on the order in which the
    // reports were written.
    nlohmann::json a = nlohmann::json::parse(ReadFile(first)), b = nlohmann::json::parse(ReadFile(second));
    // What depends on the machine rather than on the play.
    for (auto* r : {&a, &b})
        for (const char* key : {"wall_seconds", "save_file", "save_files_written", "frame_ms", "windowed"})
            r->erase(key);
    // Compared only after the machine's own values are erased from both; erasing a key that a
    // report lacks does nothing.
    EXPECT_EQ(a, b);
    // Two runs that both stopped early could also agree, so the recorded one must have cleared the
    // stage.
    EXPECT_TRUE(a["stage_clear"].get<bool>());

    // Touches dropped from frame 600 on: the replay says where the stage first differs, and fails.
    std::ifstream in(session);
    std::string line, cut;
    // Counts lines from 0, so the first line that can change is the 603rd. Asking rfind for a
    // match at position 0 is a test for how the line begins; lines of any other kind are copied as
    // they are.
    for (int n = 0; std::getline(in, line); ++n) {
        if (n > 601 && line.rfind("{\"f\"", 0) == 0)
            line = std::regex_replace(line, std::regex("\"t\":\\[.*\\]\\}$"), "\"t\":[]}");
        // The line break that getline took off is put back, so the drifted file has the same
        // number of lines as the recording.
        cut += line + "\n";
    }
    const fs::path drifted = m_Dir.Path() / "drifted.jsonl";
    WriteFile(drifted, cut);
    EXPECT_EQ(RunProgram({"--headless", "--replay", drifted.string(), "--assets", BLOCKTOWN_ASSETS},
                         m_Dir.Path() / "log3", out),
              1);
    EXPECT_TRUE(
        std::regex_search(out, std::regex("the stage first differs from the recording at frame [0-9]+")))
        << out;

    // Other assets: said before the replay starts.
    const fs::path assets = CopyAssets();
    Replace(assets / "Params/BlockParam.json", "\"type\"", "\"m_Price\": 2, \"type\"");
    // The status is left open, since a replay on altered assets may or may not drift within ten
    // frames. Only -1 is ruled out, which RunProgram returns when the program did not end in time.
    EXPECT_NE(RunProgram(
                  {"--headless", "--replay", session.string(), "--frames", "10", "--assets", assets.string()},
                  m_Dir.Path() / "log4", out),
              -1);
    EXPECT_NE(out.find("the assets differ from the recorded run's"), std::string::npos) << out;
    EXPECT_NE(out.find("stopped at frame 10 of"), std::string::npos) << out;
}

TEST_F(Tools, OutputsOntoTheGamesFilesOrWhatIsNoFileAreRefusedBeforeTheRun) {
    const fs::path data = m_Dir.Path() / "data";
    const fs::path save = data / "savedata.json";
    const fs::path target = m_Dir.Path() / "target.json", fifo = m_Dir.Path() / "fifo",
                   link = m_Dir.Path() / "link";
    fs::create_directories(data);
    WriteFile(save, "{\"object_data\":[],\"clear_count\":6}");
    WriteFile(target, "kept");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Points at an existing file with known text, so a program that wrote through the link would
    // show up as a changed target.
    fs::create_symlink(target, link);
    // The first three paths exist and settings.json does not: the game's own files must be refused
    // by name, before there is anything to overwrite.
    const struct {
        fs::path path;
        const char* says;
    } targets[] = {
        {fifo, "it is not a regular file"},
        {link, "it is a symbolic link"},
        {save, "it is the game's own savedata.json"},
        {data / "settings.json", "it is the game's own settings.json"},
    };
    // Three options on four targets make twelve runs, all on the same files, so a target damaged
    // by any one of them is caught by the checks after the loops.
    for (const char* option : {"--record", "--report", "--map"})
        for (const auto& t : targets) {
            std::string out;
            // A FIFO opened for writing would wait for a reader for ever: the time limit catches it.
            EXPECT_EQ(RunProgram({"--headless", "--frames", "5", "--data-dir", data.string(), option,
                                  t.path.string(), "--assets", BLOCKTOWN_ASSETS},
                                 m_Dir.Path() / "log", out, 60),
                      2)
                << option << " " << t.path << "\n"
                << out;
            EXPECT_NE(
                out.find(std::string(option) + " " + t.path.string() + ": not written there: " + t.says),
                std::string::npos)
                << out;
        }
    EXPECT_EQ(ReadFile(save), "{\"object_data\":[],\"clear_count\":6}");
    EXPECT_EQ(ReadFile(target), "kept");
    // A program that replaced its output by renaming a new file over it would leave a regular file
    // here and in place of the link.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_FALSE(fs::exists(data / "settings.json"));
}

TEST_F(Tools, AReplayPlaysInAFolderOfItsOwnAndNeverTouchesAPlayersSave) {
    const fs::path session = m_Dir.Path() / "session.jsonl";
    std::string out;
    // No seed is given, and the replays below expect the recording to name seed 1.
    ASSERT_EQ(RunProgram({"--headless", "--autoplay", "--frames", "600", "--record", session.string(),
                          "--data-dir", (m_Dir.Path() / "recorded").string(), "--assets", BLOCKTOWN_ASSETS},
                         m_Dir.Path() / "log", out),
              0)
        << out;

    // Without --data-dir: the player's default folder is neither locked nor written, and the
    // replay's own folder is gone afterwards.
    const fs::path xdg = m_Dir.Path() / "xdg", tmp = m_Dir.Path() / "tmp";
    fs::create_directories(xdg / "blocktown");
    fs::create_directories(tmp);
    const std::string players = "{\"object_data\":[],\"clear_count\":6}";
    WriteFile(xdg / "blocktown/savedata.json", players);
    {
        // The child process inherits both variables. They are put back at the end of this block,
        // so the later runs of this test have the usual environment again.
        TestSupport::ScopedEnv home("XDG_DATA_HOME", xdg.c_str()), temp("TMPDIR", tmp.c_str());
        // The test itself plays the part of a running game. A replay that tried to use the default
        // folder would be refused as in use and could not end with 0.
        Engine::DataFolderLock playing;
        std::string error;
        ASSERT_EQ(playing.Acquire(xdg / "blocktown", error), Engine::DataFolderLock::Result::Held) << error;
        for (int run = 0; run < 2; ++run) {
            // Seed 9 differs from the recorded 1 on purpose: the report can only match if the
            // recorded seed wins.
            EXPECT_EQ(RunProgram({"--headless", "--replay", session.string(), "--seed", "9", "--assets",
                                  BLOCKTOWN_ASSETS},
                                 m_Dir.Path() / "log", out),
                      0)
                << out;
            EXPECT_NE(out.find("the same report as the recording"), std::string::npos) << out;
            EXPECT_NE(out.find("--seed 9 is not used; a replay runs with the recorded seed 1"),
                      std::string::npos)
                << out;
            // Checked after each of the two runs, so the second also starts with an empty
            // temporary folder.
            EXPECT_EQ(Entries(tmp), 0u) << "the replay's folder is left behind";
        }
    }
    EXPECT_EQ(ReadFile(xdg / "blocktown/savedata.json"), players);

    // --data-dir with a save: refused, unless told to replay over it, which keeps a copy first.
    const fs::path dir = m_Dir.Path() / "player";
    fs::create_directories(dir);
    WriteFile(dir / "savedata.json", players);
    // The same folder is used for the refusal and then for the forced replay, so this first run
    // must leave the save exactly as it was.
    EXPECT_EQ(RunProgram({"--headless", "--replay", session.string(), "--data-dir", dir.string(), "--assets",
                          BLOCKTOWN_ASSETS},
                         m_Dir.Path() / "log", out),
              2)
        << out;
    EXPECT_NE(out.find("holds a save, which a replay does not touch"), std::string::npos) << out;
    EXPECT_EQ(ReadFile(dir / "savedata.json"), players);
    EXPECT_EQ(RunProgram({"--headless", "--replay", session.string(), "--data-dir", dir.string(),
                          "--replay-over-save", "--assets", BLOCKTOWN_ASSETS},
                         m_Dir.Path() / "log", out),
              0)
        << out;
    EXPECT_EQ(ReadFile(dir / "savedata.json.before-replay"), players);
    // The save must differ from the player's now, which shows that the replay did write over it
    // and that the copy was needed.
    EXPECT_NE(ReadFile(dir / "savedata.json"), players);

    // A recording cut in its last line: the whole lines play, and the cut is named.
    std::string text = ReadFile(session);
    // Takes off the final line break and the text before it, so the file ends inside a line. The
    // recording must be longer than 40 characters, because the size is unsigned and would wrap
    // below zero.
    text.resize(text.size() - 40);
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    const fs::path cut = m_Dir.Path() / "cut.jsonl";
    WriteFile(cut, text);
    // A cut recording is no failure: what is whole replays without a difference, and the run ends
    // with 0.
    EXPECT_EQ(RunProgram({"--headless", "--replay", cut.string(), "--assets", BLOCKTOWN_ASSETS},
                         m_Dir.Path() / "log", out),
              0)
        << out;
    EXPECT_NE(out.find(cut.string() + ": line " + std::to_string(lines + 1) + " is cut short"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("no end line"), std::string::npos) << out;
}

} // namespace
