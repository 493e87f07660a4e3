/*
 * Checks that a scene name parses only on an exact match of case, spacing and path, and that the
 * scene documents are listed in the order Boot, then MainGame.
 */
#include "Games/Apps/GameWiring.h"
#include "Games/Scenes/SceneNameExtensions.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Games::Scenes::SceneName;
using Games::Scenes::SceneNameExtensions;

TEST(SceneNameTest, NamesReadBackToTheirSceneAndNothingElseDoes) {
    const struct {
        const char* text;
        bool known;
        SceneName scene;
    } cases[] = {
        {"Boot", true, SceneName::Boot},
        {"MainGame", true, SceneName::MainGame},
        {"maingame", false, {}},
        {"MainGame ", false, {}},
        {"", false, {}},
        {"Scenes/MainGame", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SceneName scene = SceneName::Boot;
        ASSERT_EQ(SceneNameExtensions::TryParse(c.text, scene), c.known);
        // The out value is compared only for names that parse; what it holds after a refusal is
        // left open.
        if (c.known) {
            EXPECT_EQ(scene, c.scene);
        }
    }
    EXPECT_EQ(Games::Apps::GameWiring::ScenePaths(),
              (std::vector<std::string>{"Scenes/Boot", "Scenes/MainGame"}))
        << "the n-th document is the scene of build index n";
}
