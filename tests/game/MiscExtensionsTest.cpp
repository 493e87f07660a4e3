/*
 * Exercises small helper functions for engine types, from images, textures and audio to paths,
 * sequences and ImGui text sizes. Helpers that work on plain values or free-standing objects run
 * as simple tests. Those that need components, physics, tasks or passing time use
 * ExtensionWorldTest, whose world is stepped with Frames and RunSeconds. Counter is the behaviour
 * shared by the task tests: it counts calls to Ring and serves as owner for waits, delayed calls
 * and asynchronous loads.
 */
#include "AnimatorExtension.h"
#include "AudioMixerExtension.h"
#include "AudioSourceExtensions.h"
#include "BehaviourExtension.h"
#include "ColliderExtension.h"
#include "FloatExtensions.h"
#include "ImageExtensions.h"
#include "PathExtension.h"
#include "QueryExtensions.h"
#include "RigidbodyExtensions.h"
#include "SequenceExtension.h"
#include "SliderExtension.h"
#include "TextStyleExtensions.h"
#include "TextureExtension.h"
#include "VectorExtension.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gfx/RenderTexture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/ui/RectTransform.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

using Engine::SceneObject;

namespace {

class ExtensionWorldTest : public TestSupport::WorldTest {};

// Counts its calls; a behaviour so that tasks can run on it.
class Counter : public Engine::Behaviour {
public:
    int rings = 0;
    void Ring() { ++rings; }
    // Rings once the wait is over.
    Engine::Task RingAfter(float seconds, bool realtime) {
        // The two waits differ in their clock: the first follows real time, the second the scaled
        // time that SetTimeScale can slow or stop. Both parameters are taken by value, so they
        // stay valid while the coroutine is suspended.
        if (realtime)
            co_await BehaviourExtension::WaitForSecondsRealtime(*this, seconds);
        else
            co_await BehaviourExtension::WaitForSeconds(*this, seconds);
        Ring();
    }
};

} // namespace

TEST(ImageExtensions, SetAlphaKeepsTheColour) {
    Engine::UI::Image image;
    // The four channels all differ, so a swapped or overwritten one would show.
    image.SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    ImageExtensions::SetAlpha(image, 0.25f);
    EXPECT_EQ(image.GetColor(), Engine::Color(0.2f, 0.4f, 0.6f, 0.25f));
}

TEST(TextureExtension, CopyIsAReadableRgbTexture) {
    // Unequal sides reveal swapped dimensions, and the alpha of 0.5 shows that the RGB copy drops
    // it: its pixels read back with alpha 1.
    Engine::Texture source(3, 2, Engine::TextureFormat::RGBA32, true);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            source.SetPixel(x, y, {x / 2.0f, y * 1.0f, 0.2f * (x + y), 0.5f});
    Engine::RenderTexture other(4, 4);
    // Another target is active on entry, so the null check after the copy shows that Copy leaves
    // no target active and does not put this one back.
    Engine::RenderTexture::SetActive(&other);

    std::shared_ptr<Engine::Texture> copy = TextureExtension::Copy(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Width(), 3);
    EXPECT_EQ(copy->Height(), 2);
    EXPECT_EQ(copy->Format(), Engine::TextureFormat::RGB24);
    EXPECT_EQ(copy->MipmapCount(), 1);
    // The version of a new texture is the baseline, which saves writing its starting number into
    // the test.
    EXPECT_EQ(copy->Version(), Engine::Texture(1, 1).Version()) << "read back, not uploaded again";
    EXPECT_EQ(Engine::RenderTexture::Active(), nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // The expected colour is read from the source and not computed again, because storing
            // it there may already have rounded it to 8 bits a channel.
            const Engine::Color want = source.GetPixel(x, y), got = copy->GetPixel(x, y);
            EXPECT_EQ(got, Engine::Color(want.r, want.g, want.b, 1.0f)) << x << "," << y;
        }
}

TEST_F(ExtensionWorldTest, RigidbodyPositionComponents) {
    SceneObject* o = SceneObject::Create("Body");
    auto* body = o->AddComponent<Engine::Rigidbody>();
    // Gravity is off so that only the setters can move the body.
    body->SetUseGravity(false);
    RigidbodyExtensions::SetPosition(*body, 1, 2, 3);
    EXPECT_EQ(body->Position(), Engine::Vector3(1, 2, 3));
    RigidbodyExtensions::SetPositionXY(*body, 4, 5);
    EXPECT_EQ(body->Position(), Engine::Vector3(4, 5, 3));
    // Each setter has to keep the other two components: 4, 5, 3 becomes 6, 5, 3, then 6, 7, 3 and
    // finally 6, 7, 8. The transform must agree without a frame in between.
    RigidbodyExtensions::SetPositionX(*body, 6);
    RigidbodyExtensions::SetPositionY(*body, 7);
    RigidbodyExtensions::SetPositionZ(*body, 8);
    EXPECT_EQ(body->Position(), Engine::Vector3(6, 7, 8));
    EXPECT_EQ(o->GetTransform()->Position(), Engine::Vector3(6, 7, 8));
}

TEST_F(ExtensionWorldTest, ColliderAndBehaviourSwitches) {
    SceneObject* o = SceneObject::Create("Box");
    auto* box = o->AddComponent<Engine::BoxCollider>();
    ColliderExtension::SetEnabled(*box, false);
    EXPECT_FALSE(ColliderExtension::IsEnabled(*box));
    // The component's own state is checked too, so the helper's setter is not judged by its getter
    // alone.
    EXPECT_FALSE(box->IsActiveAndEnabled());
    ColliderExtension::SetEnabled(*box, true);
    EXPECT_TRUE(box->IsActiveAndEnabled());

    auto* counter = o->AddComponent<Counter>();
    BehaviourExtension::SetEnabled(*counter, false);
    EXPECT_FALSE(BehaviourExtension::IsEnabled(*counter));
    BehaviourExtension::SetEnabled(*counter, true);
    EXPECT_TRUE(BehaviourExtension::IsEnabled(*counter));
}

TEST_F(ExtensionWorldTest, AnimatorEndsWhenItsClipHasPlayedOut) {
    auto controller = std::make_shared<Engine::AnimatorController>();
    Engine::AnimationClip once;
    once.name = "Once";
    once.length = 0.5f;
    once.loop = false;
    // Copied after the length is set, so both clips last half a second and differ only in name and
    // looping.
    Engine::AnimationClip loop = once;
    loop.name = "Loop";
    loop.loop = true;
    // The order matters: the checks below find Once at index 0 and Loop at index 1, with nothing
    // at index 2.
    controller->AddClip(once);
    controller->AddClip(loop);
    SceneObject* o = SceneObject::Create("Animated");
    auto* animator = o->AddComponent<Engine::Animator>();
    animator->SetController(controller);

    Frames(3);
    EXPECT_FALSE(AnimatorExtension::IsEnd(*animator, 0));
    // One second is twice the clip length, enough for Once to end and for Loop to have wrapped.
    RunSeconds(1.0f);
    EXPECT_TRUE(AnimatorExtension::IsEnd(*animator, 0));
    EXPECT_FALSE(AnimatorExtension::IsEnd(*animator, 1)) << "a looping clip wraps and never ends";
    EXPECT_TRUE(AnimatorExtension::IsEnd(*animator, 2)) << "no clip on that layer: nothing left to play";
    // On an inactive object even the looping clip counts as ended, though the same call gave false
    // a moment ago.
    o->SetActive(false);
    EXPECT_TRUE(AnimatorExtension::IsEnd(*animator, 1));
}

TEST_F(ExtensionWorldTest, SliderValueWithoutNotifyKeepsTheHandlers) {
    SceneObject* o = SceneObject::Create("Slider", std::make_unique<Engine::UI::RectTransform>(), nullptr);
    auto* slider = o->AddComponent<Engine::UI::Slider>();
    std::vector<float> heard;
    const Engine::Connection valueConnection =
        slider->OnValueChanged().Connect([&heard](float v) { heard.push_back(v); });
    SliderExtension::SetValueWithoutNotify(*slider, 0.75f);
    EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
    EXPECT_TRUE(heard.empty());
    // Staying silent by dropping the handlers would pass the check above but fail here. The
    // ordinary SetValue then confirms that the handler still hears changes, once per call.
    EXPECT_EQ(slider->OnValueChanged().Count(), 1);
    slider->SetValue(0.25f);
    EXPECT_EQ(heard, std::vector<float>{0.25f});
}

TEST(AudioMixerExtension, LinearVolumesAsDecibels) {
    Engine::AudioMixer mixer;
    mixer.AddGroup("Master");
    mixer.AddGroup("BGM", "Master");
    ASSERT_TRUE(mixer.ExposeParameter("BGMVolume", "BGM"));
    struct Case {
        float linear, decibels;
    };
    // The conversion is 20 * log10(linear), so 0.5 gives -6.0206 and 2 gives +6.0206. Zero and
    // negative volumes have no finite logarithm and land on the floor of -96.
    for (const Case& c : {Case{0.0f, -96.0f}, Case{1.0f, 0.0f}, Case{0.5f, -6.0206f}, Case{2.0f, 6.0206f},
                          Case{-1.0f, -96.0f}}) {
        AudioMixerExtension::SetLinearVolumeToMixerGroup(mixer, "BGMVolume", c.linear);
        // A value that no case expects, so an output left unwritten could not pass for a result.
        float decibels = 1234.0f;
        ASSERT_TRUE(mixer.GetFloat("BGMVolume", decibels));
        EXPECT_NEAR(decibels, c.decibels, 1e-3f) << c.linear;
    }
    AudioMixerExtension::SetLinearVolumeToMixerGroup(mixer, "BGMVolume", 0.5f);
    EXPECT_NEAR(AudioMixerExtension::GetLinearVolumeFromMixerGroup(mixer, "BGMVolume"), 0.5f, 1e-5f);
    EXPECT_NEAR(mixer.GroupGain("BGM"), 0.5f, 1e-5f);

    Engine::LogCapture log;
    AudioMixerExtension::SetLinearVolumeToMixerGroup(mixer, "SEVolume", 0.5f);
    // Reading an unknown parameter gives full volume, 1. The write and the read log one error
    // each, which makes the two counted below.
    EXPECT_FLOAT_EQ(AudioMixerExtension::GetLinearVolumeFromMixerGroup(mixer, "SEVolume"), 1.0f);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "no parameter 'SEVolume'"));
}

TEST_F(ExtensionWorldTest, AudioSourceVolume) {
    auto* source = SceneObject::Create("Speaker")->AddComponent<Engine::AudioSource>();
    AudioSourceExtensions::SetVolume(*source, 0.3f);
    EXPECT_FLOAT_EQ(source->Volume(), 0.3f);
}

TEST_F(ExtensionWorldTest, InvokeCallsTheMethodAfterTheDelay) {
    auto* counter = SceneObject::Create("Counter")->AddComponent<Counter>();
    BehaviourExtension::Invoke(*counter, &Counter::Ring, 0.5f);
    // The looks fall at 0.4 s and 0.6 s, on either side of the 0.5 s delay. The further second
    // shows that the call does not repeat.
    RunSeconds(0.4f);
    EXPECT_EQ(counter->rings, 0);
    RunSeconds(0.2f);
    EXPECT_EQ(counter->rings, 1);
    RunSeconds(1.0f);
    EXPECT_EQ(counter->rings, 1);
}

TEST_F(ExtensionWorldTest, WorkResumesAfterAScaledOrARealWait) {
    struct Case {
        const char* name;
        bool realtime;
        float timeScale;
        float before, after; // seconds run before and after the first look
        int ringsBefore, ringsAfter;
    };
    // RunSeconds counts real seconds. At half speed 0.9 s make only 0.45 scaled seconds, short of
    // the 0.5 s wait, and 1.1 s make 0.55. With time standing still the scaled wait does not end,
    // so its task is still running after 4 s, while the real one finishes as usual.
    const Case cases[] = {
        {"scaled", false, 1.0f, 0.4f, 0.2f, 0, 1},
        {"scaled, time at half speed", false, 0.5f, 0.9f, 0.2f, 0, 1},
        {"scaled, time standing still", false, 0.0f, 2.0f, 2.0f, 0, 0},
        {"real", true, 1.0f, 0.4f, 0.2f, 0, 1},
        {"real, time standing still", true, 0.0f, 0.4f, 0.2f, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* counter = SceneObject::Create(c.name)->AddComponent<Counter>();
        Engine::Time::SetTimeScale(c.timeScale);
        counter->StartTask(counter->RingAfter(0.5f, c.realtime));
        RunSeconds(c.before);
        EXPECT_EQ(counter->rings, c.ringsBefore);
        EXPECT_EQ(counter->RunningTaskCount(), 1) << "still waiting";
        RunSeconds(c.after);
        EXPECT_EQ(counter->rings, c.ringsAfter);
        EXPECT_EQ(counter->RunningTaskCount(), c.ringsAfter == 1 ? 0 : 1);
        // The time scale is global, so it goes back to 1 before anything else runs with it.
        Engine::Time::SetTimeScale(1.0f);
    }
}

TEST_F(ExtensionWorldTest, LoadAsyncGivesTheAssetAsTheAskedType) {
    TestSupport::TempAssets assets;
    assets.Write("Resources/Texts/Hello.txt", "hello");
    assets.Write("Resources/Mixers/Main.json",
                 R"({"type": "AudioMixer", "m_Groups": [{"m_Name": "Master", "m_Volume": -6}],
                     "m_ExposedParameters": [{"m_Name": "MasterVolume", "m_Group": "Master"}]})");
    auto* owner = SceneObject::Create("Loader")->AddComponent<Counter>();

    std::map<std::string, int> calls;
    std::shared_ptr<Engine::TextAsset> text;
    std::shared_ptr<Engine::AudioMixer> mixer;
    bool wrongTypeIsNull = false, missingIsNull = false;
    Engine::LogCapture log;
    // Assets are asked for by their path below Resources and without the extension: "Texts/Hello"
    // finds Resources/Texts/Hello.txt.
    BehaviourExtension::LoadAsync<Engine::TextAsset>(*owner, "Texts/Hello",
                                                     [&](std::shared_ptr<Engine::TextAsset> a) {
                                                         ++calls["text"];
                                                         text = a;
                                                     });
    BehaviourExtension::LoadAsync<Engine::AudioMixer>(*owner, "Mixers/Main",
                                                      [&](std::shared_ptr<Engine::AudioMixer> a) {
                                                          ++calls["mixer"];
                                                          mixer = a;
                                                      });
    // The same file as above, asked for as a type it does not hold. The callback must still come,
    // with null in place of the asset.
    BehaviourExtension::LoadAsync<Engine::Material>(*owner, "Mixers/Main",
                                                    [&](std::shared_ptr<Engine::Material> a) {
                                                        ++calls["wrong"];
                                                        wrongTypeIsNull = a == nullptr;
                                                    });
    BehaviourExtension::LoadAsync<Engine::TextAsset>(*owner, "Texts/Missing",
                                                     [&](std::shared_ptr<Engine::TextAsset> a) {
                                                         ++calls["missing"];
                                                         missingIsNull = a == nullptr;
                                                     });
    EXPECT_TRUE(calls.empty()) << "completions come on a later frame";
    // The callbacks write to this test's local variables by reference, so they have to run before
    // it returns.
    Frames(3);
    // Comparing the whole map checks that each of the four callbacks ran exactly once, without
    // fixing their order.
    EXPECT_EQ(calls, (std::map<std::string, int>{{"missing", 1}, {"mixer", 1}, {"text", 1}, {"wrong", 1}}));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), "hello");
    ASSERT_NE(mixer, nullptr);
    float decibels = 0;
    EXPECT_TRUE(mixer->GetFloat("MasterVolume", decibels));
    EXPECT_FLOAT_EQ(decibels, -6.0f);
    EXPECT_TRUE(wrongTypeIsNull);
    EXPECT_TRUE(missingIsNull);
    // Neither the wrong type nor the missing file may log anything. The message is evaluated only
    // when the check fails, and then there is a first line to read.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
}

TEST(SequenceExtension, NearestLessFindsTheClosestValueNotAbove) {
    const std::vector<int> values{1, 5, 9};
    EXPECT_EQ(SequenceExtension::NearestLess(values, 6), 5);
    EXPECT_EQ(SequenceExtension::NearestLess(values, 9), 9);
    EXPECT_EQ(SequenceExtension::NearestLess(values, 100), 9);
    EXPECT_EQ(SequenceExtension::NearestLess(values, 0), std::nullopt) << "every value is above";
    EXPECT_EQ(SequenceExtension::NearestLess(std::vector<int>{}, 3), std::nullopt);
    // The input need not be sorted: 2.5 is above the limit, and 2.0 is closer to it than -1
    // although it comes last.
    EXPECT_EQ(SequenceExtension::NearestLess(std::vector<float>{2.5f, -1.0f, 2.0f}, 2.2f), 2.0f);
}

TEST(QueryExtensions, RandomAtAndWhereIf) {
    EXPECT_EQ(QueryExtensions::RandomAt(std::vector<int>{}), std::nullopt);
    // The fixed seed makes the draws repeatable. Of 3000 draws each value should get about 1000,
    // with a standard deviation near 26, so the margin of 150 is wide.
    Engine::Random::InitState(7);
    const std::vector<int> values{10, 20, 30};
    std::map<int, int> seen;
    for (int i = 0; i < 3000; ++i)
        ++seen[QueryExtensions::RandomAt(values).value()];
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& [value, count] : seen)
        EXPECT_NEAR(count, 1000, 150) << value;

    const auto even = [](int v) { return v % 20 == 0; };
    // The flag decides whether the filter applies at all: with true only 20 passes, with false the
    // whole input comes back.
    EXPECT_EQ(QueryExtensions::WhereIf(values, true, even), std::vector<int>{20});
    EXPECT_EQ(QueryExtensions::WhereIf(values, false, even), values);
}

TEST(VectorAndFloatExtensions, MagnitudesAndTolerances) {
    EXPECT_FLOAT_EQ(VectorExtension::SystemMagnitude(Engine::Vector3(3, 4, 12)), 13.0f);
    EXPECT_FLOAT_EQ(VectorExtension::SystemSqrMagnitude(Engine::Vector3(3, 4, 12)), 169.0f);
    EXPECT_FLOAT_EQ(VectorExtension::SystemMagnitude(Engine::Vector2(3, 4)), 5.0f);
    EXPECT_FLOAT_EQ(VectorExtension::SystemSqrMagnitude(Engine::Vector2(-3, 4)), 25.0f);
    // These three numbers are exact in binary, so the difference equals the threshold precisely.
    // With 0.1 rounding could tip the result either way.
    EXPECT_TRUE(FloatExtensions::SafeEquals(0.5f, 0.75f, 0.25f)) << "the threshold itself counts as equal";
    EXPECT_TRUE(FloatExtensions::SafeEquals(1.0f, 1.05f, 0.1f));
    EXPECT_FALSE(FloatExtensions::SafeEquals(1.0f, 1.2f, 0.1f));
    // The arguments of the line above swapped: the difference has to be taken without its sign, or
    // -0.2 would count as within 0.1.
    EXPECT_FALSE(FloatExtensions::SafeEquals(1.2f, 1.0f, 0.1f));
}

TEST(PathExtension, WithoutExtension) {
    // A dot counts only in the last part of the path and only with text after it, so "dir.v2/file"
    // and "file." come back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"a/b.png", "a/b"},
        {"a/b", "a/b"},
        {"b.tar.gz", "b.tar"},
        // Only the final extension goes, even where its text occurs earlier in the path.
        {"x.png/b.png", "x.png/b"},
        {"b.png.png", "b.png"},
        {"dir.v2/file", "dir.v2/file"},
        {"file.", "file."},
        {"", ""},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(PathExtension::GetPathWithOutExtension(path), expected) << path;
}

TEST(TextStyleExtensions, SizeOfTextWithTheFramePadding) {
    {
        Engine::LogCapture log;
        // No ImGui context exists yet, so there is no font to measure with: the size is zero and
        // one error is logged.
        EXPECT_EQ(TextStyleExtensions::CalcSize(ImGuiStyle(), "abc"), Engine::Vector2(0.0f));
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
    }
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->AddFontDefault(); // ProggyClean: 13 pixels high, 7 pixels a character
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // The call is made for its side effect of building the font atlas, which text measurement
    // needs. The pixels themselves are not used.
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    ImGuiStyle style;
    style.FramePadding = ImVec2(4, 3);
    // The padding counts on both sides, 2 * 4 across and 2 * 3 down, so "abc" measures 29 by 19.
    // Empty text keeps the height of one line, and with two lines the longer one sets the width:
    // 36 by 32.
    EXPECT_EQ(TextStyleExtensions::CalcSize(style, "abc"), Engine::Vector2(3 * 7 + 8, 13 + 6));
    EXPECT_EQ(TextStyleExtensions::CalcSize(style, ""), Engine::Vector2(8, 13 + 6));
    EXPECT_EQ(TextStyleExtensions::CalcSize(style, "ab\nabcd"), Engine::Vector2(4 * 7 + 8, 2 * 13 + 6));
    // The current context is global, so it is removed here, and the check at the top of this test
    // holds again on a repeated run.
    ImGui::DestroyContext(context);
}
