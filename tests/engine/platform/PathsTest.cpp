/*
 * Sets HOME and XDG_DATA_HOME for each case and checks which default data folder follows; a null
 * stands for an unset variable.
 */
#include "engine/platform/Paths.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>
#include <string>

using Engine::Paths;

// Never a shared place such as /tmp, where another user could have made the folder first.
TEST(Paths, TheDefaultDataFolderIsTheUsersOwnOrNone) {
    struct Case {
        const char* home;
        const char* xdg;
        const char* expected;
    };
    // An absolute XDG_DATA_HOME wins even without HOME. A relative one is passed over for HOME,
    // and a relative or empty HOME gives an empty path.
    const Case cases[] = {
        {"/home/player", nullptr, "/home/player/.local/share/blocktown"},
        {"/home/player", "/data", "/data/blocktown"},
        {"/home/player", "relative", "/home/player/.local/share/blocktown"},
        {nullptr, "/data", "/data/blocktown"},
        {nullptr, nullptr, ""},
        {"", "", ""},
        {"relative", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.home ? c.home : "(unset)") + " " + (c.xdg ? c.xdg : "(unset)"));
        TestSupport::ScopedEnv home("HOME", c.home);
        TestSupport::ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(Paths::DefaultPersistentDataPath("blocktown").string(), c.expected);
    }
}
