/*
 * Tests the silent backend's bookkeeping of voices: how long a play lasts, which plays an owner
 * has, and what happens when the pool of four is full. Time moves only when a test changes m_Now,
 * so end times can be worked out exactly. Play returns a handle for one particular play, and the
 * tests check that such a handle keeps meaning that play even after its voice has been given to
 * another.
 */
#include "engine/audio/NullBackend.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Engine;

namespace {

std::shared_ptr<const AudioClip> ClipOfSeconds(float seconds, int rate = 1000) {
    return AudioClip::Create("test", std::vector<std::int16_t>(static_cast<std::size_t>(seconds * rate)), 1,
                             rate);
}

// A null backend on a clock the test moves.
class NullBackendTest : public ::testing::Test {
protected:
    NullBackendTest() : m_Backend([this] { return m_Now; }, 4) {}

    // Leaves the other play parameters at their defaults; owner 0 is passed where a test does not
    // group its plays.
    AudioBackend::Voice Play(const std::shared_ptr<const AudioClip>& clip, float pitch = 1.0f,
                             std::uint32_t owner = 0) {
        AudioBackend::PlayParams params;
        params.pitch = pitch;
        params.owner = owner;
        return m_Backend.Play(clip, params);
    }

    // Must stay above m_Backend: members are built in order and destroyed in reverse, so the
    // clock's value exists for as long as the backend can read it. Starting at 10 means an end
    // time has to be counted from the start of the play.
    double m_Now = 10.0;
    NullBackend m_Backend;
};

} // namespace

TEST_F(NullBackendTest, PlayLastsClipLengthOverPitch) {
    struct Case {
        float pitch;
        double lasts;
    };
    const Case cases[] = {{1.0f, 1.0}, {2.0f, 0.5}, {0.5f, 2.0}};
    auto clip = ClipOfSeconds(1.0f);
    for (const Case& c : cases) {
        // Turning the clock back is possible because the previous round's voice has ended and been
        // cleared by Update.
        m_Now = 10.0;
        AudioBackend::Voice voice = Play(clip, c.pitch);
        ASSERT_TRUE(voice.IsValid());
        // The 2% margins keep both checks off the exact end; at pitch 2 they fall at 10.49 and
        // 10.51.
        m_Now = 10.0 + c.lasts * 0.98;
        EXPECT_TRUE(m_Backend.IsPlaying(voice)) << "pitch " << c.pitch;
        m_Now = 10.0 + c.lasts * 1.02;
        EXPECT_FALSE(m_Backend.IsPlaying(voice)) << "pitch " << c.pitch;
        m_Backend.Update();
        EXPECT_EQ(m_Backend.ActiveVoiceCount(), 0);
    }
}

TEST_F(NullBackendTest, PitchChangeMidPlayAppliesToTheRest) {
    auto clip = ClipOfSeconds(1.0f);
    AudioBackend::Voice voice = Play(clip, 1.0f, 7);
    m_Now += 0.5; // half the clip played
    m_Backend.SetOwnerPitch(7, 0.25f);
    m_Now += 1.9; // the other half takes 2 s at quarter speed
    EXPECT_TRUE(m_Backend.IsPlaying(voice));
    // The play now ends at 10.5 + 2 = 12.5, between the check at 12.4 and the one at 12.6.
    m_Now += 0.2;
    EXPECT_FALSE(m_Backend.IsPlaying(voice));
}

TEST_F(NullBackendTest, OneShotsOverlapOnOneOwner) {
    auto longClip = ClipOfSeconds(1.0f);
    auto shortClip = ClipOfSeconds(0.25f);
    AudioBackend::Voice a = Play(longClip, 1.0f, 3);
    m_Now += 0.5;
    AudioBackend::Voice b = Play(shortClip, 1.0f, 3);
    AudioBackend::Voice other = Play(longClip, 1.0f, 4);
    EXPECT_TRUE(m_Backend.IsPlaying(a));
    EXPECT_TRUE(m_Backend.IsPlaying(b));
    EXPECT_EQ(m_Backend.ActiveVoiceCount(), 3);

    // The clock reads 11.1: a ended at 11.0 and b at 10.75, while other started at 10.5 and lasts
    // until 11.5.
    m_Now += 0.6; // a and b are over, other is not
    EXPECT_FALSE(m_Backend.IsOwnerPlaying(3));
    EXPECT_TRUE(m_Backend.IsOwnerPlaying(4));

    Play(longClip, 1.0f, 3);
    Play(longClip, 1.0f, 3);
    EXPECT_TRUE(m_Backend.IsOwnerPlaying(3));
    m_Backend.StopOwner(3);
    EXPECT_FALSE(m_Backend.IsOwnerPlaying(3));
    EXPECT_TRUE(m_Backend.IsPlaying(other));
}

TEST_F(NullBackendTest, StopEndsOnlyThatPlay) {
    auto clip = ClipOfSeconds(1.0f);
    AudioBackend::Voice a = Play(clip);
    AudioBackend::Voice b = Play(clip);
    m_Backend.Stop(a);
    EXPECT_FALSE(m_Backend.IsPlaying(a));
    EXPECT_TRUE(m_Backend.IsPlaying(b));
    m_Backend.Stop(a); // twice is harmless
    EXPECT_TRUE(m_Backend.IsPlaying(b));
}

TEST_F(NullBackendTest, PoolReusesVoicesAndOldHandlesStayStopped) {
    auto clip = ClipOfSeconds(0.1f);
    std::vector<AudioBackend::Voice> first;
    for (int i = 0; i < 4; ++i)
        first.push_back(Play(clip));
    m_Now += 0.2;
    // Finished voices are taken again without an Update in between.
    std::vector<AudioBackend::Voice> second;
    for (int i = 0; i < 4; ++i)
        second.push_back(Play(clip));
    // All four voices are busy with new plays, so a handle that held just a voice number would
    // report the old plays as running. A handle must also tell one use of a voice from the next.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(m_Backend.IsPlaying(second[i]));
        EXPECT_FALSE(m_Backend.IsPlaying(first[i])) << "a stale handle must not see the new play";
    }
    EXPECT_EQ(m_Backend.VoiceCount(), 4);
    EXPECT_EQ(m_Backend.ActiveVoiceCount(), 4);
}

TEST_F(NullBackendTest, FullPoolCutsTheOldestPlay) {
    auto clip = ClipOfSeconds(1.0f);
    std::vector<AudioBackend::Voice> voices;
    for (int i = 0; i < 4; ++i) {
        voices.push_back(Play(clip));
        // Gives the plays different start times, 10.00 to 10.03, so that which one is oldest is
        // not a tie.
        m_Now += 0.01;
    }
    m_Backend.Stop(voices[1]);
    voices.push_back(Play(clip)); // takes the free voice of [1]
    voices.push_back(Play(clip)); // no free voice: cuts [0], the oldest
    EXPECT_FALSE(m_Backend.IsPlaying(voices[0]));
    for (int i : {2, 3, 4, 5})
        EXPECT_TRUE(m_Backend.IsPlaying(voices[i])) << i;
    EXPECT_EQ(m_Backend.ActiveVoiceCount(), 4);
}

TEST_F(NullBackendTest, NothingToPlayGivesAnInvalidVoice) {
    EXPECT_FALSE(Play(nullptr).IsValid());
    EXPECT_FALSE(Play(AudioClip::Create("empty", {}, 1, 44100)).IsValid());
    EXPECT_FALSE(m_Backend.IsPlaying({}));
    EXPECT_EQ(m_Backend.ActiveVoiceCount(), 0);
}

TEST_F(NullBackendTest, ClipOutlivesItsOwnerWhilePlaying) {
    auto clip = ClipOfSeconds(1.0f);
    // Watches the clip without owning it, so that after the reset below the backend's reference
    // alone decides whether it lives.
    std::weak_ptr<const AudioClip> watch = clip;
    Play(clip);
    clip.reset();
    EXPECT_FALSE(watch.expired()) << "a playing voice keeps its clip";
    m_Now += 2.0;
    // Passing the end time is not what the test relies on to free the clip: Update runs first, and
    // then the reference must be gone.
    m_Backend.Update();
    EXPECT_TRUE(watch.expired()) << "a finished voice lets go of it";
}
