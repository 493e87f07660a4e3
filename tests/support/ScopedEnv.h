#pragma once
// Sets or unsets (nullptr) an environment variable for one test, and puts it back afterwards.
#include <cstdlib>
#include <optional>
#include <string>

namespace TestSupport {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_Name(name) {
        if (const char* old = std::getenv(name))
            m_Saved = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { m_Saved ? ::setenv(m_Name, m_Saved->c_str(), 1) : ::unsetenv(m_Name); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_Name;
    std::optional<std::string> m_Saved;
};

} // namespace TestSupport
