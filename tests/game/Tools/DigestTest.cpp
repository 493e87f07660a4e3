// The assets' digest a recording carries: it follows the content, and nothing in the asset
// folders (a FIFO, a link to a device) hangs or floods it.
#include "Tools/Digest.h"
#include "engine/scene/AssetPaths.h"
#include "support/TempAssets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(Digest, AssetsFollowTheContentAndNeverReadThroughWhatIsNoFile) {
    const std::vector<std::filesystem::path> before = Engine::AssetPaths::Roots();
    TestSupport::TempDir dir;
    dir.Write("Params/A.json", "{\"a\": 1}");
    Engine::AssetPaths::SetRoots({dir.Path()});
    const std::string plain = Tools::Digest::Assets();
    dir.Write("Params/A.json", "{\"a\": 2}");
    const std::string edited = Tools::Digest::Assets();
    EXPECT_NE(plain, edited);
    ASSERT_EQ(::mkfifo((dir.Path() / "Params/fifo").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir.Path() / "Params/zero").c_str()), 0);
    const std::string odd = Tools::Digest::Assets();
    EXPECT_NE(odd, edited);
    EXPECT_EQ(odd, Tools::Digest::Assets());
    // A link is not followed: what it points at is no asset.
    TestSupport::TempDir outside;
    const std::filesystem::path target = outside.Write("big.json", "{}");
    ASSERT_EQ(::symlink(target.c_str(), (dir.Path() / "Params/B.json").c_str()), 0);
    const std::string linked = Tools::Digest::Assets();
    outside.Write("big.json", "{\"b\": 1}");
    EXPECT_EQ(Tools::Digest::Assets(), linked);
    Engine::AssetPaths::SetRoots(before);
}

} // namespace
