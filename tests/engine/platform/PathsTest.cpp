#include "engine/platform/Paths.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using Engine::Paths;

namespace {

// Sets or unsets an environment variable for one test.
class Env {
public:
    Env(const char* name, const char* value) : m_Name(name) {
        if (const char* old = std::getenv(name))
            m_Saved = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~Env() { m_Saved ? ::setenv(m_Name, m_Saved->c_str(), 1) : ::unsetenv(m_Name); }

private:
    const char* m_Name;
    std::optional<std::string> m_Saved;
};

} // namespace

// Never a shared place such as /tmp, where another user could have made the folder first.
TEST(Paths, TheDefaultDataFolderIsTheUsersOwnOrNone) {
    struct Case {
        const char* home;
        const char* xdg;
        const char* expected;
    };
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
        Env home("HOME", c.home);
        Env xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(Paths::DefaultPersistentDataPath("blocktown").string(), c.expected);
    }
}
