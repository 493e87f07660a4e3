/*
 * Checks which sounds are still going at a given moment and how loud they are, with neither a
 * sound device nor real waiting. A test starts clips of known length, moves m_Now by hand and asks
 * the source or the backend, which reads that clock through a lambda. The checks stand a little
 * before and after each expected end, so a change to a length or a clock step must keep both
 * sides. Other tests cover fields read from scene data, the fallback without a device, the
 * listener and mixer gains.
 */
#include "engine/audio/AudioSource.h"
#include "engine/app/FrameSchedule.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullBackend.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/TypeRegistry.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

using namespace Engine;

namespace {

// Makes a silent clip at 1000 samples per second, so 0.25 seconds gives 250 zero samples. The cast
// cuts off any fraction of a sample.
std::shared_ptr<AudioClip> ClipOfSeconds(float seconds) {
    return AudioClip::Create("clip", std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000)), 1,
                             1000);
}

// A world whose sound runs on a null backend and a clock the test moves.
class AudioSourceTest : public ::testing::Test {
protected:
    // The order matters: Install brings the audio system that Audio() looks up, and the scene must
    // exist before an object is created in it. The backend is replaced before any sound starts.
    AudioSourceTest() {
        FrameSchedule::Install(m_World);
        m_World.CreateScene("Audio");
        Audio().UseBackend(std::make_unique<NullBackend>([this] { return m_Now; }, 8));
        m_Source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
    }

    AudioSystem& Audio() { return m_World.GetSystem<AudioSystem>(); }

    // Declared before the world, so it is destroyed after it: the backend's lambda can still read
    // the clock while the world is torn down.
    double m_Now = 0.0;
    World m_World;
    AudioSource* m_Source = nullptr;
};

} // namespace

TEST_F(AudioSourceTest, OneShotsOverlapAndCountAsPlaying) {
    m_Source->PlayOneShot(ClipOfSeconds(1.0f), 0.5f);
    m_Source->PlayOneShot(ClipOfSeconds(0.25f));
    EXPECT_TRUE(m_Source->IsPlaying());
    EXPECT_EQ(Audio().Backend().ActiveVoiceCount(), 2);
    m_Now = 0.5;
    EXPECT_TRUE(m_Source->IsPlaying()) << "the long one still sounds";
    // The quarter-second clip ended at 0.25, which leaves one voice.
    EXPECT_EQ(Audio().Backend().ActiveVoiceCount(), 1);
    m_Now = 1.01;
    EXPECT_FALSE(m_Source->IsPlaying());
}

// A clip of one second at pitch 2 lasts half a second, so the checks stand at 0.45 and 0.55.
TEST_F(AudioSourceTest, PitchSetsHowLongItSounds) {
    m_Source->SetPitch(2.0f);
    m_Source->PlayOneShot(ClipOfSeconds(1.0f));
    m_Now = 0.45;
    EXPECT_TRUE(m_Source->IsPlaying());
    m_Now = 0.55;
    EXPECT_FALSE(m_Source->IsPlaying());

    // Slowing down mid-play stretches what is left: 0.25 s of clip at 0.5 takes 0.5 s more.
    m_Source->SetPitch(1.0f);
    // Starts at 0.55. At 0.80 half of the clip is left, which at the new pitch ends at 1.30; the
    // checks fall at 1.25 and 1.35.
    m_Source->PlayOneShot(ClipOfSeconds(0.5f));
    m_Now += 0.25;
    m_Source->SetPitch(0.5f);
    EXPECT_FLOAT_EQ(m_Source->Pitch(), 0.5f);
    m_Now += 0.45;
    EXPECT_TRUE(m_Source->IsPlaying());
    m_Now += 0.1;
    EXPECT_FALSE(m_Source->IsPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsItsClipButLeavesOneShots) {
    m_Source->SetClip(ClipOfSeconds(1.0f));
    m_Source->Play();
    m_Source->PlayOneShot(ClipOfSeconds(1.0f));
    m_Now = 0.5;
    m_Source->Play();
    // Two voices and not three: the second Play replaced the first, while the one-shot went on.
    // The one-shot ends at 1.0 and the restarted clip at 1.5.
    EXPECT_EQ(Audio().Backend().ActiveVoiceCount(), 2);
    m_Now = 1.2; // the one-shot is over, the restarted clip is not
    EXPECT_TRUE(m_Source->IsPlaying());
    m_Now = 1.6;
    EXPECT_FALSE(m_Source->IsPlaying());
}

TEST_F(AudioSourceTest, StopAndDisablingEndEverySound) {
    auto clip = ClipOfSeconds(1.0f);
    AudioSource* other = SceneObject::Create("Other")->AddComponent<AudioSource>();
    other->PlayOneShot(clip);
    m_Source->SetClip(clip);
    m_Source->Play();
    m_Source->PlayOneShot(clip);
    // Stop ends the one-shot as well as the set clip, unlike a second Play, which leaves one-shots
    // alone.
    m_Source->Stop();
    EXPECT_FALSE(m_Source->IsPlaying());
    EXPECT_TRUE(other->IsPlaying()) << "another source is left alone";

    m_Source->PlayOneShot(clip);
    m_Source->SetEnabled(false);
    EXPECT_FALSE(m_Source->IsPlaying());

    LogCapture log;
    // A disabled source starts nothing, and its warning names the object it sits on.
    m_Source->PlayOneShot(clip);
    EXPECT_FALSE(m_Source->IsPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Speaker"));

    // Here the object is switched off and not the component; the sound ends all the same.
    other->GetSceneObject()->SetActive(false);
    EXPECT_FALSE(other->IsPlaying());
}

TEST_F(AudioSourceTest, VolumeIsClampedAndMissingClipsAreHarmless) {
    // The volume is held between 0 and 1, so 3 becomes 1 and -1 becomes 0.
    m_Source->SetVolume(3.0f);
    EXPECT_FLOAT_EQ(m_Source->Volume(), 1.0f);
    m_Source->SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(m_Source->Volume(), 0.0f);

    LogCapture log;
    m_Source->Play(); // no clip set
    m_Source->PlayOneShot(nullptr);
    AudioSource::PlayClipAtPoint(nullptr, {0, 0, 0});
    EXPECT_FALSE(m_Source->IsPlaying());
    EXPECT_EQ(Audio().Backend().ActiveVoiceCount(), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "only the one-shot without a clip is reported";
}

TEST_F(AudioSourceTest, PlayClipAtPointUsesATemporaryVoice) {
    AudioSource::PlayClipAtPoint(ClipOfSeconds(0.5f), {10, 0, 5}, 0.8f);
    EXPECT_FALSE(m_Source->IsPlaying());
    // No source of the test holds this sound, so it can only be counted at the backend.
    EXPECT_EQ(Audio().Backend().ActiveVoiceCount(), 1);
    m_Now = 0.6;
    EXPECT_EQ(Audio().Backend().ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, ReadsItsFieldsFromSceneData) {
    // The same context serves both reads and its error count carries on, so it must be 0 after the
    // first for the last check to mean anything.
    LoadContext ctx("test scene");
    TypeRegistry::ReadComponentFields(
        *m_Source,
        nlohmann::json::parse(
            R"({"m_Clip": "Sounds/Collect", "m_Volume": 0.5, "m_Pitch": 1.5, "m_Spatial": true})"),
        ctx);
    EXPECT_EQ(ctx.ErrorCount(), 0);
    ASSERT_NE(m_Source->Clip(), nullptr);
    // The clip is named after the last part of its path.
    EXPECT_EQ(m_Source->Clip()->Name(), "Collect");
    EXPECT_FLOAT_EQ(m_Source->Volume(), 0.5f);
    EXPECT_FLOAT_EQ(m_Source->Pitch(), 1.5f);
    EXPECT_TRUE(m_Source->Spatial());

    LogCapture log;
    TypeRegistry::ReadComponentFields(*m_Source, nlohmann::json::parse(R"({"m_Clip": "Sounds/Missing"})"),
                                      ctx);
    EXPECT_GE(ctx.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Sounds/Missing"));
}

TEST_F(AudioSourceTest, SystemFallsBackToSilenceAndFollowsItsListener) {
    // No device could be opened (OpenALBackend::Open gave null: see its own tests).
    EXPECT_FALSE(Audio().UseDevice(nullptr));
    EXPECT_FALSE(Audio().HasDevice());
    m_Source->PlayOneShot(ClipOfSeconds(1.0f));
    EXPECT_TRUE(m_Source->IsPlaying()) << "the silent backend still keeps time";

    SceneObject* ears = SceneObject::Create("Camera");
    ears->GetTransform()->SetPosition({1, 2, 3});
    Audio().SetListenerTransform(ears->GetTransform());
    // The listener's position is checked after a frame, since the audio system does its work in
    // the frame's phases.
    m_World.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(Audio().Backend().ListenerPosition(), Vector3(1, 2, 3));
}

TEST_F(AudioSourceTest, MixerGroupGainScalesTheVolume) {
    auto mixer = std::make_shared<AudioMixer>();
    mixer->AddGroup("Master");
    // The second name is the parent, so a sound sent to BGM is scaled by the gain of Master as
    // well.
    mixer->AddGroup("BGM", "Master");
    ASSERT_TRUE(mixer->ExposeParameter("BGMVolume", "BGM"));
    ASSERT_TRUE(mixer->ExposeParameter("MasterVolume", "Master"));
    m_Source->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(m_Source->EffectiveVolume(), 0.5f) << "no mixer: the volume as it is";
    m_Source->SetOutput(mixer, "BGM");
    EXPECT_FLOAT_EQ(m_Source->EffectiveVolume(), 0.5f) << "0 dB everywhere";
    // Decibels become a factor of 10 to the power of dB / 20, so this is about 0.5 and the volume
    // 0.5 comes out as 0.25.
    mixer->SetFloat("BGMVolume", -6.0206f); // half
    EXPECT_NEAR(m_Source->EffectiveVolume(), 0.25f, 1e-4f);
    // A factor of about 0.000016, which takes 0.25 down to about 0.000004, under the limit
    // checked.
    mixer->SetFloat("MasterVolume", -96.0f);
    EXPECT_LT(m_Source->EffectiveVolume(), 1e-5f) << "the parent group silences its children";
    m_Source->SetOutput(mixer, "NoSuchGroup");
    // Master is still at -96 dB here, so the full 0.5 shows that its gain is not applied either.
    EXPECT_NEAR(m_Source->EffectiveVolume(), 0.5f, 1e-6f) << "an unknown group passes the volume through";
}
