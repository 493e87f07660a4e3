/*
 * Builds shader programs from source and, when allowed, keeps the driver's linked binaries on disk
 * to skip that work next time. Build derives a key from the driver's identity and the full shader
 * text, asks Load for a file under that key, and falls back to compiling, linking and calling
 * Store. Cache trouble costs only time: Load answers 0 and Store gives up with at most a warning,
 * so only a failed compile or link makes Build return 0. Configure has to come before Build, and
 * both need their GL calls made with a current context.
 */
#include "engine/gfx/gl/ProgramCache.h"

#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"
#include "engine/gfx/NameHash.h"
#include "engine/gfx/ProgramCacheFile.h"
#include "engine/gfx/gl/Shaders.h"

#include <algorithm>
#include <epoxy/gl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace Engine {

namespace {

unsigned CompileShader(GLenum type, const std::string& header, const char* source, const char* name) {
    GLuint shader = glCreateShader(type);
    // GL joins the parts in this order, so the header with its defines comes ahead of the source.
    // Null lengths mean both strings end at their zero byte.
    const char* parts[2] = {header.c_str(), source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {0};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        Log::Error("GLRenderer: {} {} shader does not compile: {}", name,
                   type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

// Caching needs both `binaries` and a folder that is not empty; otherwise Build goes straight to
// the source. `es` picks the header put before each shader.
void ProgramCache::Configure(bool es, bool binaries, std::string folder) {
    m_ES = es;
    m_Binaries = binaries;
    m_Folder = std::move(folder);
}

// Returns a linked program that the caller owns, or 0 for any reason not to use the file. A
// missing file is the normal first run and is not logged.
unsigned ProgramCache::Load(const std::string& path, uint64_t key) const {
    std::string bytes;
    std::string reason;
    switch (SafeFile::Read(path, ProgramCacheFile::MaxFileBytes(), bytes, reason)) {
    case SafeFile::ReadResult::Read:
        break;
    case SafeFile::ReadResult::Missing:
        return 0;
    case SafeFile::ReadResult::NotOurs:
    case SafeFile::ReadResult::Unreadable:
        // Left where it is: the program built from source replaces it whole.
        Log::Warning("GLRenderer: cached program '{}' is unusable ({}); building it from source", path,
                     reason);
        return 0;
    }
    // For files that could be read but not used: these are deleted, so the same bad content is not
    // met again even if no new binary gets stored.
    const auto reject = [&](const std::string& why) {
        Log::Warning("GLRenderer: cached program '{}' is unusable ({}); building it from source", path, why);
        ::unlink(path.c_str());
        return 0u;
    };
    ProgramCacheFile::Program cached;
    if (!ProgramCacheFile::Decode(bytes, key, cached, reason))
        return reject(reason);
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // A driver may report no formats at all; the list is then empty, the search fails and the file
    // is rejected before glProgramBinary sees it.
    std::vector<GLint> known(static_cast<size_t>(std::max(formats, 0)));
    if (!known.empty())
        glGetIntegerv(GL_PROGRAM_BINARY_FORMATS, known.data());
    if (std::find(known.begin(), known.end(), static_cast<GLint>(cached.format)) == known.end())
        return reject("a binary format this driver does not take");
    GLuint program = glCreateProgram();
    glProgramBinary(program, cached.format, cached.binary.data(), static_cast<GLsizei>(cached.binary.size()));
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // A refused binary can show as a GL error as well as a failed link, so either counts. Emptying
    // the queue also keeps these errors from surfacing at some later, unrelated check.
    while (glGetError() != GL_NO_ERROR) {
        ok = GL_FALSE;
    }
    if (ok != GL_TRUE) {
        glDeleteProgram(program);
        return reject("the driver refused it");
    }
    return program;
}

void ProgramCache::Store(const std::string& path, uint64_t key, unsigned program) const {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    // A length of 0 means the driver offers no binary for this program. The upper limit keeps out
    // binaries larger than the cache file format allows.
    if (length <= 0 || static_cast<uint32_t>(length) > ProgramCacheFile::MAX_BINARY_BYTES)
        return;
    ProgramCacheFile::Program built;
    built.binary.resize(static_cast<size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, built.binary.data());
    if (written <= 0)
        return;
    // The driver may write fewer bytes than it announced; the unused tail must not be saved. The
    // format is kept with the bytes because glProgramBinary needs both.
    built.binary.resize(static_cast<size_t>(written));
    built.format = format;
    // The cache folder stays inside the data folder: a link in its place is refused.
    std::string error;
    if (!SafeFile::MakeFolder(std::filesystem::path(path).parent_path(), false, error)) {
        Log::Warning("GLRenderer: cannot keep the program cache file '{}': {}", path, error);
        return;
    }
    SafeFile::RemoveLeftovers(path); // a killed run's
    if (!SafeFile::Replace(path, ProgramCacheFile::Encode(key, built), error))
        Log::Warning("GLRenderer: cannot keep the program cache file '{}': {}", path, error);
}

unsigned ProgramCache::Build(const char* name, const char* vertexSource, const char* fragmentSource,
                             const std::string& defines) const {
    const std::string header = std::string(m_ES ? Shaders::ES_HEADER : Shaders::DESKTOP_HEADER) + defines;
    std::string cachePath;
    uint64_t key = 0;
    if (m_Binaries && !m_Folder.empty()) {
        const auto text = [](GLenum what) {
            const auto* s = reinterpret_cast<const char*>(glGetString(what));
            return std::string(s != nullptr ? s : "");
        };
        // Anything that could make a binary stale is part of the key, so a driver update or an
        // edited shader leads to another file name instead of a wrong program.
        const std::string identity = text(GL_VENDOR) + "\n" + text(GL_RENDERER) + "\n" + text(GL_VERSION) +
                                     "\n" + header + vertexSource + "\n" + fragmentSource;
        key = HashBytes(HASH_BYTES_SEED, identity.data(), identity.size());
        // The key is padded to 16 hex digits: "overlay" with key 0x1a2b becomes
        // overlay-0000000000001a2b.program. From here on, a non-empty cachePath is the sign that
        // caching is on.
        cachePath = (std::filesystem::path(m_Folder) / fmt::format("{}-{:016x}.program", name, key)).string();
        if (GLuint cached = Load(cachePath, key); cached != 0)
            return cached;
    }
    GLuint vs = CompileShader(GL_VERTEX_SHADER, header, vertexSource, name);
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, header, fragmentSource, name);
    // Both shaders are compiled before this test, so errors in either are logged in one run.
    // glDeleteShader ignores 0, which lets both be passed without checks.
    if (vs == 0 || fs == 0) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // The hint only takes effect at the next link, so it has to be set before glLinkProgram.
    if (!cachePath.empty())
        glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(program);
    // The shaders are still attached, so GL only marks them here and frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {0};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        Log::Error("GLRenderer: {} shaders do not link: {}", name, log);
        glDeleteProgram(program);
        return 0;
    }
    // Reached only after a successful link, so a broken program is never written to the cache.
    if (!cachePath.empty())
        Store(cachePath, key, program);
    return program;
}

} // namespace Engine
