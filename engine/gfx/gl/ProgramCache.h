#pragma once
// Builds the renderer's shader programs from the sources of Shaders.h and, where the driver can
// hand out program binaries, keeps each built program in a folder and takes it back on the next
// start (a file of another build or driver is logged and replaced, never trusted).
#include <cstdint>
#include <string>

namespace Engine {

class ProgramCache {
public:
    // Needs a current GL context. es: the sources get the GLSL ES header; binaries: the driver
    // hands out program binaries; an empty folder builds every program from source.
    void Configure(bool es, bool binaries, std::string folder);
    bool IsOpenGLES() const { return m_ES; }

    // A program from one vertex and one fragment source, with `defines` after the version header;
    // 0, with an error line, when it does not compile or link.
    unsigned Build(const char* name, const char* vertexSource, const char* fragmentSource,
                   const std::string& defines = {}) const;

private:
    // A program from the cache folder for this exact source and driver; 0 when there is none or
    // it is unusable (logged and removed).
    unsigned Load(const std::string& path, uint64_t key) const;
    void Store(const std::string& path, uint64_t key, unsigned program) const;

    bool m_ES = false;
    bool m_Binaries = false;
    std::string m_Folder;
};

} // namespace Engine
