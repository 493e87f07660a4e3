/*
 * Puts a temporary folder in front of the asset roots for the life of a test and loads lists of
 * JSON objects into the active scene. Roots, caches, clock and touches are shared outside the
 * world, so they are reset by hand here. A test writes its assets first, then loads its objects,
 * then reaches them through Get.
 */
#pragma once
// Interface scenes for the screen and button tests: objects loaded from JSON onto the default
// 720x1280 screen, tuning assets written per test on top of the real assets, scripted touches.
#include "engine/app/FrameSchedule.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/Asset.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "support/TempAssets.h"
#include "support/UiTestSupport.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace ScreensTest {

class UiSceneTest : public UiTestSupport::UiTest {
protected:
    UiSceneTest() : m_SavedRoots(Engine::AssetPaths::Roots()) {
        // The temporary folder comes first, ahead of the real roots; m_SavedRoots is a copy, so
        // the original list can be put back.
        std::vector<std::filesystem::path> roots{m_Assets.Path()};
        roots.insert(roots.end(), m_SavedRoots.begin(), m_SavedRoots.end());
        Engine::AssetPaths::SetRoots(roots);
        ClearCaches();
    }
    ~UiSceneTest() override {
        // The world goes first, so no loaded object is left when the roots and caches change under
        // it.
        m_World.reset();
        Engine::AssetPaths::SetRoots(m_SavedRoots);
        ClearCaches();
    }

    // A fresh world for the next case of a table.
    void NewWorld() {
        // Assets written by the test stay in place; only the world, the clock and the touches
        // start over.
        m_World.reset();
        Engine::Time::Reset();
        Engine::Input::ClearTouches();
        m_World = std::make_unique<Engine::World>();
        Engine::FrameSchedule::Install(*m_World);
        m_World->CreateScene("Test");
    }
    static void ClearCaches() {
        Engine::Assets::ClearCache();
        Engine::Template::ClearCache();
    }
    // Takes effect for objects loaded afterwards.
    void WriteAsset(const std::string& relative, const std::string& json) {
        m_Assets.Write(relative, json);
        // Without this, an asset that was read before would still come from the cache with its old
        // content.
        Engine::Assets::ClearCache();
    }

    bool LoadObjects(const std::vector<std::string>& objects) {
        std::string text = R"({"name": "Screens", "objects": [)";
        for (size_t i = 0; i < objects.size(); ++i)
            text += (i ? "," : "") + objects[i];
        text += "]}";
        World().BeginActivationBatch();
        const bool ok = Engine::SceneLoader::LoadSceneDocument(*World().ActiveScene(),
                                                               Engine::Json::parse(text), "screens-test");
        World().EndActivationBatch();
        return ok;
    }

    Engine::SceneObject* Object(const std::string& path) {
        // A missing object is recorded as a failure but still returned as null, so callers have to
        // check it.
        Engine::SceneObject* object = World().ActiveScene()->Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    template <typename T> T& Get(const std::string& path) {
        Engine::SceneObject* object = Object(path);
        T* component = object ? object->GetComponent<T>() : nullptr;
        // A reference cannot be null, and ASSERT needs a function that returns void, so a missing
        // component is thrown; gtest reports the exception as a failure.
        if (!component)
            throw std::runtime_error("no such component on " + path);
        return *component;
    }

    // A rectangle in screen pixels under a full-screen parent: lower-left corner and size.
    static std::string Box(float x, float y, float width, float height) {
        // Size is filled in before position. Box(180, 200, 360, 120) covers x from 180 to 540 and
        // y from 200 to 320, since zero anchors and pivot make the position the lower-left corner.
        return fmt::format(R"("transform": {{"type": "RectTransform", "m_AnchorMin": [0, 0],
            "m_AnchorMax": [0, 0], "m_Pivot": [0, 0], "m_SizeDelta": [{}, {}],
            "m_AnchoredPosition": [{}, {}]}})",
                           width, height, x, y);
    }
    static constexpr const char* STRETCH = R"("transform": {"type": "RectTransform",
        "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_SizeDelta": [0, 0]})";

private:
    TestSupport::TempDir m_Assets;
    std::vector<std::filesystem::path> m_SavedRoots;
};

} // namespace ScreensTest
