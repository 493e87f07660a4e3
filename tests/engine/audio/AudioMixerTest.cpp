/*
 * Checks how a mixer turns decibel volumes into linear gains: a group's own volume is combined
 * with those of its ancestors, and exposed parameters are names through which a group's volume is
 * read and set. Groups come from a JSON asset or from AddGroup, and a parameter needs an existing
 * group.
 */
#include "engine/audio/AudioMixer.h"
#include "support/TempAssets.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Engine;

TEST(AudioMixer, LoadsGroupsAndExposedParameters) {
    TestSupport::TempAssets assets;
    assets.Write("Mixers/Main.json", R"({"type": "AudioMixer",
        "m_Groups": [{"m_Name": "Master", "m_Volume": -6},
                     {"m_Name": "BGM", "m_Parent": "Master", "m_Volume": -6},
                     {"m_Name": "SE", "m_Parent": "Master"}],
        "m_ExposedParameters": [{"m_Name": "BGMVolume", "m_Group": "BGM"},
                                {"m_Name": "Broken", "m_Group": "Nowhere"}]})");
    auto mixer = Assets::Load<AudioMixer>("Mixers/Main");
    ASSERT_NE(mixer, nullptr);
    ASSERT_EQ(mixer->Groups().size(), 3u);
    float decibels = 0;
    EXPECT_TRUE(mixer->GetFloat("BGMVolume", decibels));
    EXPECT_FLOAT_EQ(decibels, -6.0f);
    // -6 dB twice: the gains multiply down the tree.
    EXPECT_NEAR(mixer->GroupGain("BGM"), std::pow(10.0f, -12.0f / 20.0f), 1e-6f);
    // SE states no volume and counts as 0 dB, so only Master's -6 dB remains, a gain of about
    // 0.501.
    EXPECT_NEAR(mixer->GroupGain("SE"), std::pow(10.0f, -6.0f / 20.0f), 1e-6f);
    EXPECT_FLOAT_EQ(mixer->GroupGain("Unknown"), 1.0f);
    EXPECT_FALSE(mixer->HasParameter("Broken")) << "its group does not exist";
    EXPECT_FALSE(mixer->SetFloat("Broken", 3.0f));
}

TEST(AudioMixer, ParametersDriveTheirGroups) {
    AudioMixer mixer;
    mixer.AddGroup("Master");
    mixer.AddGroup("SE", "Master");
    EXPECT_FALSE(mixer.ExposeParameter("Missing", "NoGroup"));
    ASSERT_TRUE(mixer.ExposeParameter("SEVolume", "SE"));
    ASSERT_TRUE(mixer.ExposeParameter("MasterVolume", "Master"));
    EXPECT_TRUE(mixer.SetFloat("SEVolume", -20.0f));
    EXPECT_TRUE(mixer.SetFloat("MasterVolume", 6.0f));
    EXPECT_FLOAT_EQ(mixer.FindGroup("SE")->m_Volume, -20.0f);
    // Decibels add along the tree: -20 + 6 = -14 dB, a gain of about 0.2.
    EXPECT_NEAR(mixer.GroupGain("SE"), std::pow(10.0f, -14.0f / 20.0f), 1e-6f);

    float decibels = 123.0f;
    EXPECT_FALSE(mixer.GetFloat("Nothing", decibels));
    EXPECT_FLOAT_EQ(decibels, 123.0f) << "left as it was";
    EXPECT_FALSE(mixer.SetFloat("Nothing", 1.0f));

    // Re-exposing a name points it at the new group.
    ASSERT_TRUE(mixer.ExposeParameter("SEVolume", "Master"));
    EXPECT_TRUE(mixer.GetFloat("SEVolume", decibels));
    EXPECT_FLOAT_EQ(decibels, 6.0f);
}

TEST(AudioMixer, ParentLoopIsCut) {
    AudioMixer mixer;
    // B does not exist yet: a parent is given by name and may be added later.
    mixer.AddGroup("A", "B");
    mixer.AddGroup("B", "A");
    ASSERT_TRUE(mixer.ExposeParameter("AVolume", "A"));
    mixer.SetFloat("AVolume", -20.0f);
    // A's -20 dB gives 0.1 and B's 0 dB leaves it there. Counting A a second time would give 0.01.
    EXPECT_NEAR(mixer.GroupGain("A"), 0.1f, 1e-6f);
}
