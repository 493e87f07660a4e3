// The program cache on a real context: programs built from source, kept in a folder and taken
// back. Needs a display (xvfb-run); without one the tests skip.
#include "engine/gfx/gl/ProgramCache.h"
#include "engine/gfx/gl/Shaders.h"
#include "support/GLTest.h"

#include <epoxy/gl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace Engine;

namespace {

class ProgramCacheTest : public TestSupport::GLSuite<ProgramCacheTest> {
protected:
    void SetUpGL() override {
        m_Folder = std::filesystem::temp_directory_path() /
                   ("blocktown-program-cache-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Folder);
    }
    void TearDownGL() override { std::filesystem::remove_all(m_Folder); }

    static bool Linked(unsigned program) {
        GLint ok = GL_FALSE;
        if (program != 0)
            glGetProgramiv(program, GL_LINK_STATUS, &ok);
        return ok == GL_TRUE;
    }
    static bool BinariesOffered() {
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        return formats > 0;
    }
    // The inode of each file in the folder, by name: a file written again gets a new one.
    std::map<std::string, ino_t> Files() const {
        std::map<std::string, ino_t> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder, error)) {
            struct stat info {};
            if (::stat(entry.path().c_str(), &info) == 0)
                found[entry.path().filename().string()] = info.st_ino;
        }
        return found;
    }

    std::filesystem::path m_Folder;
};

} // namespace

TEST_F(ProgramCacheTest, BuildsFromSourceAndRefusesSourcesThatDoNotBuild) {
    const ProgramCache programs = SourcePrograms();
    const unsigned sky =
        programs.Build("background", Shaders::BACKGROUND_VERTEX, Shaders::BACKGROUND_FRAGMENT);
    EXPECT_TRUE(Linked(sky));
    glDeleteProgram(sky);
    const struct {
        const char* what;
        const char* vertex;
        const char* fragment;
    } broken[] = {
        {"a fragment shader that does not compile", Shaders::BACKGROUND_VERTEX,
         "void main() { no such thing; }"},
        {"a vertex shader that does not compile", "void main() { gl_Position = 1; }",
         Shaders::BACKGROUND_FRAGMENT},
    };
    for (const auto& c : broken)
        EXPECT_EQ(programs.Build("broken", c.vertex, c.fragment), 0u) << c.what;
    EXPECT_TRUE(Files().empty());
}

// A program is kept once per source and defines, and taken back rather than built and kept again.
TEST_F(ProgramCacheTest, KeepsEachProgramOnceAndTakesItBack) {
    if (!BinariesOffered())
        GTEST_SKIP() << "this driver offers no program binaries";
    ProgramCache programs;
    programs.Configure(s_GL->renderer.IsOpenGLES(), true, m_Folder.string());
    const auto build = [&](const std::string& defines) {
        const unsigned program =
            programs.Build("background", Shaders::BACKGROUND_VERTEX, Shaders::BACKGROUND_FRAGMENT, defines);
        const bool linked = Linked(program);
        glDeleteProgram(program);
        return linked;
    };
    ASSERT_TRUE(build(""));
    const auto kept = Files();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(build(""));
    EXPECT_EQ(Files(), kept) << "taken from the file, which stays as it was";
    EXPECT_TRUE(build("#define UNUSED 1\n"));
    EXPECT_EQ(Files().size(), 2u) << "other defines are another program";
}
