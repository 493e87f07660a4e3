/*
 * Checks how a game claims its data folder, so that two running copies cannot use the same one.
 * Each test works in its own temporary folder and looks at the result of Acquire: held, in use by
 * another, or unusable. A claim lasts as long as the lock object that holds it.
 */
#include "engine/platform/DataFolderLock.h"
#include "support/TempAssets.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using Engine::DataFolderLock;
namespace fs = std::filesystem;

// Whatever happens to the files in the folder while a game runs, a second claim is refused.
TEST(DataFolderLock, ASecondClaimIsRefusedEvenWhenTheLockFileIsDeleted) {
    struct Case {
        const char* name;
        // Plain function pointer, so the lambdas in the table must not capture anything.
        void (*meddle)(const fs::path& folder);
    };
    const Case cases[] = {
        {"nothing touched", [](const fs::path&) {}},
        {"the lock file deleted", [](const fs::path& f) { fs::remove(f / DataFolderLock::FILE_NAME); }},
        {"the lock file replaced",
         [](const fs::path& f) {
             fs::remove(f / DataFolderLock::FILE_NAME);
             std::ofstream(f / DataFolderLock::FILE_NAME) << "";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir data;
        std::string error;
        // Kept on the heap so that the test can end the first claim with reset while the second
        // lock is still alive.
        auto first = std::make_unique<DataFolderLock>();
        ASSERT_EQ(first->Acquire(data.Path(), error), DataFolderLock::Result::Held) << error;
        c.meddle(data.Path());
        DataFolderLock second;
        EXPECT_EQ(second.Acquire(data.Path(), error), DataFolderLock::Result::InUse);
        EXPECT_NE(error.find("in use by another running blocktown"), std::string::npos) << error;
        first.reset();
        // The same object that was refused may try again, and succeeds once the first claim is
        // gone.
        EXPECT_EQ(second.Acquire(data.Path(), error), DataFolderLock::Result::Held) << error;
    }
}

TEST(DataFolderLock, WhatCannotBeAFolderIsUnusableAndALockFileIsPrivate) {
    TestSupport::TempDir data;
    const fs::path file = data.Write("not-a-folder", "text");
    std::string error;
    DataFolderLock onFile;
    EXPECT_EQ(onFile.Acquire(file, error), DataFolderLock::Result::Unusable);
    EXPECT_NE(error.find("it is not a folder"), std::string::npos) << error;

    // With the mask at 0 no permission bits are filtered out, so the modes checked below are the
    // ones Acquire chose itself. The mask belongs to the whole process and is put back right
    // after.
    const mode_t saved = ::umask(0);
    DataFolderLock lock;
    const fs::path fresh = data.Path() / "fresh";
    EXPECT_EQ(lock.Acquire(fresh, error), DataFolderLock::Result::Held) << error;
    ::umask(saved);
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(fresh / DataFolderLock::FILE_NAME).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(lock.IsReadOnly());
}

// A folder the player may read but not write, with no lock file yet: the game is its only user
// and plays on without saving.
TEST(DataFolderLock, AReadOnlyFolderWithoutALockFileIsHeldReadOnly) {
    TestSupport::TempDir data;
    data.Write("savedata.json", "{}");
    // Runs without privileges because root may write to a folder whatever its mode says.
    EXPECT_TRUE(TestSupport::RunUnprivileged(data.Path(), 0555, [&] {
        DataFolderLock lock;
        std::string error;
        return lock.Acquire(data.Path(), error) == DataFolderLock::Result::Held && lock.IsReadOnly() &&
               !fs::exists(data.Path() / DataFolderLock::FILE_NAME);
    }));
    ::chmod(data.Path().c_str(), 0700);
}
