#pragma once
// A test world with a scripted touch source and scene objects loaded from JSON text.
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneLoader.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace GameTestSupport {

class InputWorldTest : public TestSupport::WorldTest {
protected:
    Engine::InputSystem& Inputs() { return World().GetSystem<Engine::InputSystem>(); }
    Engine::ScriptedInput& Script() { return Inputs().Scripted(); }
    void Steps(int n, float dt = 1.0f / 60.0f) { Frames(n, dt); }
    // Adds the objects of a scene document ({"objects": [...]}) to the test scene, woken together
    // after the whole tree is built, as a scene load does.
    void LoadObjects(const std::string& sceneJson) {
        World().BeginActivationBatch();
        const bool loaded = Engine::SceneLoader::LoadSceneDocument(
            *World().ActiveScene(), nlohmann::json::parse(sceneJson), "test scene");
        World().EndActivationBatch();
        ASSERT_TRUE(loaded);
    }
};

} // namespace GameTestSupport
