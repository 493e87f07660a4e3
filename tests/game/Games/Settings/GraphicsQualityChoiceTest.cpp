/*
 * Checks how a graphics tier is settled from the player's setting, an optional tier from the
 * command line and the renderer's own pick. A GraphicsQualityChoice is built from the last two and
 * then asked for a tier per setting. It carries state between those calls: the command line's tier
 * holds while the setting stays as first seen and gives way once the setting changes, so the order
 * of TierFor calls matters. The last test goes through the static handler in SettingsManager
 * instead.
 */
#include "Games/Settings/GraphicsQualityChoice.h"
#include "Games/Settings/SettingsManager.h"

#include <gtest/gtest.h>
#include <optional>

using Engine::QualityTier;
using Games::Settings::GraphicsQualityChoice;
using Quality = Games::Settings::GameSettings::GraphicsQuality;

TEST(GraphicsQualityChoiceTest, TheSettingTheCommandLineAndTheRenderersPickDecideTheTier) {
    struct Case {
        Quality setting;
        std::optional<QualityTier> commandLine;
        QualityTier pick;
        QualityTier expected;
    };
    const Case cases[] = {
        // "auto" is the renderer's pick.
        {Quality::Auto, std::nullopt, QualityTier::Low, QualityTier::Low},
        {Quality::Auto, std::nullopt, QualityTier::Medium, QualityTier::Medium},
        {Quality::Auto, std::nullopt, QualityTier::High, QualityTier::High},
        // A named quality holds over the renderer's pick.
        {Quality::Low, std::nullopt, QualityTier::High, QualityTier::Low},
        {Quality::Medium, std::nullopt, QualityTier::Low, QualityTier::Medium},
        {Quality::High, std::nullopt, QualityTier::Low, QualityTier::High},
        // The command line holds over both.
        {Quality::Auto, QualityTier::High, QualityTier::Low, QualityTier::High},
        {Quality::Low, QualityTier::High, QualityTier::Low, QualityTier::High},
        {Quality::High, QualityTier::Low, QualityTier::High, QualityTier::Low},
        {Quality::Medium, QualityTier::Medium, QualityTier::High, QualityTier::Medium},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "setting " << static_cast<int>(c.setting) << ", command line "
                                          << (c.commandLine ? QualityTierName(*c.commandLine) : "none")
                                          << ", pick " << QualityTierName(c.pick));
        GraphicsQualityChoice choice(c.commandLine, c.pick);
        EXPECT_EQ(choice.TierFor(c.setting), c.expected);
        // Asking again with an unchanged setting must not count as a player's choice. In the row
        // Low, High, Low both calls give High.
        EXPECT_EQ(choice.TierFor(c.setting), c.expected) << "another setting changed: the tier stays";
    }
}

TEST(GraphicsQualityChoiceTest, ThePlayersChoiceOnThePanelEndsTheCommandLinesHold) {
    GraphicsQualityChoice choice(QualityTier::High, QualityTier::Low);
    EXPECT_EQ(choice.TierFor(Quality::Medium), QualityTier::High) << "the file's value, overridden";
    EXPECT_EQ(choice.TierFor(Quality::Auto), QualityTier::Low) << "picked on the panel";
    // Medium gave High at the first call and gives Medium now: going back to the first value does
    // not bring the command line's hold back.
    EXPECT_EQ(choice.TierFor(Quality::Medium), QualityTier::Medium);
}

TEST(GraphicsQualityChoiceTest, TiersAboveLowAreSlowOnlyOnASoftwareRenderer) {
    // The renderer's pick is low exactly for a software rasterizer.
    struct Case {
        QualityTier pick, tier;
        bool slow;
    };
    const Case cases[] = {
        {QualityTier::Low, QualityTier::Low, false},   {QualityTier::Low, QualityTier::Medium, true},
        {QualityTier::Low, QualityTier::High, true},   {QualityTier::Medium, QualityTier::High, false},
        {QualityTier::High, QualityTier::High, false}, {QualityTier::High, QualityTier::Low, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GraphicsQualityChoice(std::nullopt, c.pick).IsSlow(c.tier), c.slow)
            << QualityTierName(c.pick) << " pick, " << QualityTierName(c.tier) << " tier";
}

TEST(GraphicsQualityChoiceTest, WithoutARendererThereAreNoTiersToOffer) {
    // The handler slot is static, so a handler is put in place first and the test does not depend
    // on what earlier tests left there.
    Games::Settings::SettingsManager::SetGraphicsQualityHandler([](Quality) { return false; });
    GraphicsQualityChoice::Install(); // no running window
    EXPECT_FALSE(Games::Settings::SettingsManager::HasGraphicsTiers());
}
