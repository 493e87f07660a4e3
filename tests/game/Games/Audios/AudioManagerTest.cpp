/*
 * Tests which requests to PlaySE make a sound, which source carries it and how long it counts
 * against its effect's limit. The fixture writes silent clips of known length and a table of
 * effects, builds the manager from a template and hands back the sources it was wired to. Each
 * test on it then sends requests, steps the world's clock and compares two views that can differ:
 * the voices active in the audio backend, and the manager's own records with their end times. A
 * last test leaves the fixture aside and checks the game's own table of sounds.
 */
#include "Games/Audios/AudioManager.h"
#include "Games/Audios/SEParam.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Template.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"
#include "support/Wav.h"

#include <cstdint>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Engine;
using Games::Audios::AudioManager;
using Games::Audios::SEParam;
using SEType = SEParam::SEType;

namespace {

using TestSupport::SilentWav;

// CollectAndPayment: 1 s, one at a time (the pitched sound); AppearanceAndComplete: 0.5 s, two
// at a time; MaxBlockHave: 0.5 s, never.
const char* DEFAULT_TABLE = R"({"type": "SEParam", "m_SoundEffects": [
    {"m_Clip": null},
    {"m_Clip": "Sounds/Second", "m_Volume": 0.5, "m_MaxPlayingCount": 1},
    {"m_Clip": "Sounds/Half", "m_Volume": 1.0, "m_MaxPlayingCount": 2},
    {"m_Clip": "Sounds/Half", "m_Volume": 1.0, "m_MaxPlayingCount": 0}]})";

class AudioManagerTest : public TestSupport::WorldTest {
protected:
    // Clips are cached between tests, so the cache is emptied once the files are written;
    // otherwise a clip loaded earlier under the same path could be used instead.
    AudioManagerTest() {
        m_Assets.Write("Sounds/Half.wav", SilentWav(0.5f));
        m_Assets.Write("Sounds/Second.wav", SilentWav(1.0f));
        AudioClip::ClearCache();
    }
    // Keeps clips loaded from this test's temporary folder from reaching the next test.
    ~AudioManagerTest() override { AudioClip::ClearCache(); }

    // The manager as a scene would hold it: the shared source on its own object, the pitched
    // sources on children.
    AudioManager& Build(const char* table = DEFAULT_TABLE, int pitchedSources = 2) {
        // The table must be on disk before the template is instantiated, because the manager's
        // m_SEParam names it.
        m_Assets.Write("Params/SEParam.json", table);
        std::string paths, children;
        // With two sources, paths becomes "Pitch0", "Pitch1" and children holds two objects of
        // those names; the separator is left out before the first, so one source or none still
        // gives valid JSON.
        for (int i = 0; i < pitchedSources; ++i) {
            paths += fmt::format("{}\"Pitch{}\"", i ? ", " : "", i);
            children += fmt::format(R"({}{{"name": "Pitch{}", "components": [{{"type": "AudioSource"}}]}})",
                                    i ? ", " : "", i);
        }
        // Doubled braces come out of fmt as single ones. The path "." points the shared source at
        // the manager's own object, while the pitched paths name its children.
        const std::string text = fmt::format(
            R"({{"name": "AudioManager", "components": [{{"type": "AudioSource"}},
                {{"type": "AudioManager", "m_SEParam": "Params/SEParam", "m_AudioSource": ".",
                  "m_PitchAudioSource": [{}]}}], "children": [{}]}})",
            paths, children);
        auto tmpl = Template::FromText("AudioManager.json", text);
        SceneObject* root = Instantiate(*tmpl);
        m_Shared = root->GetComponent<AudioSource>();
        // Refilled in the order of m_PitchAudioSource, so m_Pitched[i] is the source the manager
        // tries at index i.
        m_Pitched.clear();
        for (int i = 0; i < pitchedSources; ++i)
            m_Pitched.push_back(root->GetTransform()
                                    ->Find(fmt::format("Pitch{}", i))
                                    ->GetSceneObject()
                                    ->GetComponent<AudioSource>());
        return *root->GetComponent<AudioManager>();
    }

    // Counts voices in the backend whichever source started them, so it also sees temporary
    // sources that the fixture has no pointer to.
    int Voices() { return World().GetSystem<AudioSystem>().Backend().ActiveVoiceCount(); }

    TestSupport::TempAssets m_Assets;
    // Borrowed from the instantiated object and null until Build has run.
    AudioSource* m_Shared = nullptr;
    std::vector<AudioSource*> m_Pitched;
};

} // namespace

TEST_F(AudioManagerTest, LimitIsCountedInRealTimeEvenWhileGameTimeIsStopped) {
    AudioManager& audio = Build();
    // Only game time stops here; the real clock goes on with RunSeconds, and the limit has to
    // follow that one.
    Time::SetTimeScale(0.0f);

    for (int i = 0; i < 3; ++i)
        audio.PlaySE(SEType::AppearanceAndComplete);
    EXPECT_EQ(Voices(), 2) << "the third request of the frame is dropped";
    EXPECT_EQ(audio.GetPlayingCount(SEType::AppearanceAndComplete), 2);

    // 0.45 s is just short of the 0.5 s clip, so both plays still count and the new request is
    // dropped.
    RunSeconds(0.45f);
    audio.PlaySE(SEType::AppearanceAndComplete);
    EXPECT_EQ(audio.GetPlayingCount(SEType::AppearanceAndComplete), 2) << "still within the clip's length";
    EXPECT_EQ(Voices(), 2);

    // 0.55 s in all, past the clip's end, so both places are free again.
    RunSeconds(0.1f);
    EXPECT_EQ(Time::TimeSinceStart(), 0.0) << "game time stood still throughout";
    EXPECT_EQ(audio.GetPlayingCount(SEType::AppearanceAndComplete), 0);
    for (int i = 0; i < 3; ++i)
        audio.PlaySE(SEType::AppearanceAndComplete);
    EXPECT_EQ(audio.GetPlayingCount(SEType::AppearanceAndComplete), 2);
    EXPECT_EQ(Voices(), 2);
    EXPECT_EQ(audio.PlayDataList().size(), 2u) << "the expired records were reused";
}

// A play's end is stamped on the real clock: after a second of stopped play the game's time is
// a second behind, and a sound started then (a button while paused) still counts its whole clip.
TEST_F(AudioManagerTest, APlayStartedWhileGameTimeIsBehindCountsItsWholeClip) {
    AudioManager& audio = Build();
    Time::SetTimeScale(0.0f);
    RunSeconds(1.0f);
    ASSERT_EQ(Time::TimeSinceStart(), 0.0);
    audio.PlaySE(SEType::AppearanceAndComplete);
    ASSERT_EQ(audio.PlayDataList().size(), 1u);
    // About 1.5 here. An end taken from game time would be 0.5, already past on the real clock,
    // and the play would not count at all.
    EXPECT_NEAR(audio.PlayDataList()[0].EndTime, Time::RealtimeSinceStartup() + 0.5, 1e-4);
    RunSeconds(0.25f);
    EXPECT_EQ(audio.GetPlayingCount(SEType::AppearanceAndComplete), 1) << "half of the clip is still to come";
    // 0.55 s after the start, just over the clip's length.
    RunSeconds(0.3f);
    EXPECT_EQ(audio.GetPlayingCount(SEType::AppearanceAndComplete), 0);
}

TEST_F(AudioManagerTest, PitchedPlaysCountForTheClipLengthNotForWhatIsHeard) {
    AudioManager& audio = Build();

    // A pitch sends the request to the pitched sources and leaves the shared one alone.
    audio.PlaySE(SEType::CollectAndPayment, std::nullopt, 2.0f);
    EXPECT_TRUE(m_Pitched[0]->IsPlaying());
    EXPECT_FLOAT_EQ(m_Pitched[0]->Pitch(), 2.0f);
    EXPECT_FALSE(m_Shared->IsPlaying());

    RunSeconds(0.6f);
    EXPECT_FALSE(m_Pitched[0]->IsPlaying()) << "at pitch 2 the 1 s clip is heard for 0.5 s";
    audio.PlaySE(SEType::CollectAndPayment, std::nullopt, 1.0f);
    EXPECT_EQ(Voices(), 0) << "it still counts for its whole second";

    // 1.1 s after the first play its 1 s count is over, so the limit of 1 lets this request
    // through.
    RunSeconds(0.5f);
    audio.PlaySE(SEType::CollectAndPayment, std::nullopt, 0.5f);
    EXPECT_TRUE(m_Pitched[0]->IsPlaying()) << "the first free pitched source takes it";
    EXPECT_FALSE(m_Pitched[1]->IsPlaying());

    // Source 0 is now still audible but no longer counted, so the next request passes the limit
    // and has to go to source 1.
    RunSeconds(1.1f);
    EXPECT_TRUE(m_Pitched[0]->IsPlaying()) << "at pitch 0.5 it is heard for 2 s";
    EXPECT_EQ(audio.GetPlayingCount(SEType::CollectAndPayment), 0) << "but counted for 1 s";
    audio.PlaySE(SEType::CollectAndPayment, std::nullopt, 1.5f);
    EXPECT_TRUE(m_Pitched[1]->IsPlaying());
    EXPECT_FLOAT_EQ(m_Pitched[1]->Pitch(), 1.5f);
    EXPECT_FLOAT_EQ(m_Pitched[0]->Pitch(), 0.5f) << "a busy source keeps its pitch";
}

TEST_F(AudioManagerTest, BusyPitchedSourcesDropAPitchedRequestWhileTheSharedSourceIsFree) {
    AudioManager& audio = Build(DEFAULT_TABLE, 1);
    audio.PlaySE(SEType::AppearanceAndComplete, std::nullopt, 1.2f);
    ASSERT_TRUE(m_Pitched[0]->IsPlaying());

    // Only one play is counted against a limit of 2, so it is the lack of a free pitched source
    // that drops this one; it does not fall back to the shared source.
    audio.PlaySE(SEType::AppearanceAndComplete, std::nullopt, 0.8f);
    EXPECT_EQ(audio.GetPlayingCount(SEType::AppearanceAndComplete), 1) << "dropped below the limit of 2";
    EXPECT_FALSE(m_Shared->IsPlaying());

    audio.PlaySE(SEType::AppearanceAndComplete);
    EXPECT_TRUE(m_Shared->IsPlaying()) << "without a pitch the shared source plays";
    EXPECT_EQ(audio.GetPlayingCount(SEType::AppearanceAndComplete), 2);
}

TEST_F(AudioManagerTest, EffectsKeepTheirOwnLimitsAndShareTheRecords) {
    AudioManager& audio = Build();
    audio.PlaySE(SEType::AppearanceAndComplete);
    audio.PlaySE(SEType::AppearanceAndComplete);
    audio.PlaySE(SEType::CollectAndPayment, std::nullopt, 1.0f);
    EXPECT_EQ(audio.GetPlayingCount(SEType::AppearanceAndComplete), 2);
    EXPECT_EQ(audio.GetPlayingCount(SEType::CollectAndPayment), 1) << "a full effect does not block another";
    ASSERT_EQ(audio.PlayDataList().size(), 3u);

    // At 0.6 s the two short plays are over and the long one counts on: records 0 and 1 are the
    // first free ones, in that order.
    RunSeconds(0.6f);
    audio.PlaySE(SEType::AppearanceAndComplete);
    audio.PlaySE(SEType::CollectAndPayment, std::nullopt, 1.0f); // over its limit: no record
    // Takes record 1, which shows that the refused request before it did not use up a free record.
    audio.PlaySE(SEType::AppearanceAndComplete);
    const auto& records = audio.PlayDataList();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].SEType, SEType::AppearanceAndComplete);
    EXPECT_EQ(records[1].SEType, SEType::AppearanceAndComplete);
    EXPECT_EQ(records[2].SEType, SEType::CollectAndPayment);
    EXPECT_NEAR(records[0].EndTime, Time::RealtimeSinceStartup() + 0.5, 1e-4);
    // Still the end of the play started at 0 s: the refused request neither restarted nor extended
    // it.
    EXPECT_NEAR(records[2].EndTime, 1.0, 1e-4);

    // Many more rounds never lengthen the list past the peak of three counted at once.
    for (int round = 0; round < 20; ++round) {
        // Longer than either clip, so every earlier record has expired when the round's two plays
        // look for a place.
        RunSeconds(1.1f);
        audio.PlaySE(SEType::AppearanceAndComplete);
        audio.PlaySE(SEType::AppearanceAndComplete);
    }
    EXPECT_EQ(audio.PlayDataList().size(), 3u);
}

TEST_F(AudioManagerTest, APositionPlaysOnATemporarySourceWithoutThePitch) {
    AudioManager& audio = Build();
    audio.PlaySE(SEType::AppearanceAndComplete, Vector3(1, 2, 3));
    EXPECT_EQ(Voices(), 1);
    EXPECT_FALSE(m_Shared->IsPlaying());

    // Pitch and position together: a pitched source must still be found, yet the sound comes from
    // the point and the play counts towards the limit as usual.
    audio.PlaySE(SEType::AppearanceAndComplete, Vector3(1, 2, 3), 1.7f);
    EXPECT_EQ(Voices(), 2);
    EXPECT_FLOAT_EQ(m_Pitched[0]->Pitch(), 1.7f) << "the pitched source was chosen and set";
    EXPECT_FALSE(m_Pitched[0]->IsPlaying()) << "but the temporary source played it";
    EXPECT_EQ(audio.GetPlayingCount(SEType::AppearanceAndComplete), 2);
}

TEST_F(AudioManagerTest, RequestsThatCannotSoundLeaveNoRecord) {
    // None without a clip, CollectAndPayment with a limit of 0, and no row for MaxBlockHave.
    AudioManager& audio = Build(R"({"type": "SEParam", "m_SoundEffects": [
        {"m_Clip": null},
        {"m_Clip": "Sounds/Half", "m_MaxPlayingCount": 0},
        {"m_Clip": "Sounds/Half", "m_MaxPlayingCount": 2}]})");
    // One request that must stay silent, with the exact error line it should log.
    struct Case {
        SEType type;
        const char* error; // nullptr: silent
    };
    // The table has rows 0 to 2, so MaxBlockHave at index 3 is just past the end; 9 and -1 are
    // values outside the enum, whose messages show the bare number.
    const Case cases[] = {
        {SEType::None, nullptr},
        {SEType::CollectAndPayment, nullptr},
        {SEType::MaxBlockHave,
         "無効な番号です。SEType[MaxBlockHave] (SEParam has no sound at this index; nothing plays)"},
        {static_cast<SEType>(9),
         "無効な番号です。SEType[9] (SEParam has no sound at this index; nothing plays)"},
        {static_cast<SEType>(-1),
         "無効な番号です。SEType[-1] (SEParam has no sound at this index; nothing plays)"},
    };
    for (const Case& c : cases) {
        // Both routes are tried, since choosing a pitched source must not get round these checks.
        for (bool pitched : {false, true}) {
            // A new capture for each request, so that exactly one line can be expected.
            LogCapture log;
            audio.PlaySE(c.type, std::nullopt, pitched ? std::optional<float>(1.0f) : std::nullopt);
            EXPECT_EQ(Voices(), 0) << SEParam::SETypeName(c.type);
            EXPECT_TRUE(audio.PlayDataList().empty()) << SEParam::SETypeName(c.type);
            if (c.error) {
                ASSERT_EQ(log.Lines().size(), 1u) << c.error;
                EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
                EXPECT_EQ(log.Lines()[0].text, c.error);
            } else {
                EXPECT_TRUE(log.Lines().empty()) << SEParam::SETypeName(c.type);
            }
        }
    }
    // Row 2 has a clip and a limit of 2, so the silence above came from the requests and not from
    // a table that failed to load.
    audio.PlaySE(SEType::AppearanceAndComplete);
    EXPECT_EQ(Voices(), 1) << "the table itself was read";
}

TEST_F(AudioManagerTest, MissingSourcesAreReportedAndPlaysWithoutThemAreSilent) {
    m_Assets.Write("Params/SEParam.json", DEFAULT_TABLE);
    // Capturing starts before the manager is built, because the missing references are reported
    // then and not at the first play.
    LogCapture log;
    auto tmpl = Template::FromText("Bare.json", R"({"name": "Bare", "components": [
        {"type": "AudioManager", "m_SEParam": "Params/SEParam", "m_PitchAudioSource": [null]}]})");
    AudioManager& audio = *Instantiate(*tmpl)->GetComponent<AudioManager>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_AudioSource"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_PitchAudioSource[0]"));

    audio.PlaySE(SEType::AppearanceAndComplete);
    audio.PlaySE(SEType::AppearanceAndComplete, std::nullopt, 1.0f);
    EXPECT_EQ(Voices(), 0);
    EXPECT_TRUE(audio.PlayDataList().empty());
    // The point gets a temporary source of its own, so the same effect that was silent above now
    // sounds.
    audio.PlaySE(SEType::AppearanceAndComplete, Vector3(0, 0, 0));
    EXPECT_EQ(Voices(), 1) << "a play at a point needs none of them";
}

// Uses no fixture, so no temporary table is written. The caches are cleared first, or a table or
// clip left by an earlier test could be checked in place of the real one.
TEST(SEParamData, EveryGameSoundHasAClipThatCanSound) {
    AudioClip::ClearCache();
    Assets::ClearCache();
    auto param = Assets::Load<SEParam>("Params/SEParam");
    ASSERT_NE(param, nullptr);
    // None keeps a row of its own without a clip, so that the other effects line up with their
    // indices.
    const SEParam::SEData* none = param->GetData(SEType::None);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Clip(), nullptr);
    for (SEType type :
         {SEType::CollectAndPayment, SEType::AppearanceAndComplete, SEType::MaxBlockHave, SEType::Payment,
          SEType::Appearance, SEType::Clear, SEType::Button, SEType::StageReset}) {
        const SEParam::SEData* data = param->GetData(type);
        ASSERT_NE(data, nullptr) << SEParam::SETypeName(type);
        ASSERT_NE(data->Clip(), nullptr) << SEParam::SETypeName(type);
        EXPECT_GT(data->Clip()->Length(), 0.05f) << SEParam::SETypeName(type);
        // A limit of 0 would mute the effect without any error, so each needs at least 1.
        EXPECT_GE(data->MaxPlayingCount(), 1) << SEParam::SETypeName(type);
        EXPECT_GT(data->Volume(), 0.0f) << SEParam::SETypeName(type);
        EXPECT_LE(data->Volume(), 1.0f) << SEParam::SETypeName(type);
    }
    Assets::ClearCache();
}
