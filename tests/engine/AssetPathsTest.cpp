/*
 * Checks how relative asset names are turned into paths under an ordered list of root folders. The
 * fixture builds two scratch roots, with one file name present in both and another in the second
 * alone. The root list is shared by the whole process, so it is saved before being replaced and
 * put back afterwards.
 */
#include "engine/core/AssetPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class AssetPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = fs::temp_directory_path() / ("ew-asset-paths-" + std::to_string(::getpid()));
        fs::create_directories(base_ / "src/audio");
        fs::create_directories(base_ / "gen/audio");
        std::ofstream(base_ / "src/audio/both.ogg") << "source";
        std::ofstream(base_ / "gen/audio/both.ogg") << "generated";
        std::ofstream(base_ / "gen/audio/made.ogg") << "generated";
        saved_ = ew::AssetPaths::Roots();
        ew::AssetPaths::SetRoots({(base_ / "src").string(), "", (base_ / "gen").string()});
    }
    void TearDown() override {
        ew::AssetPaths::SetRoots(saved_);
        fs::remove_all(base_);
    }
    fs::path base_;
    std::vector<std::string> saved_;
};

TEST_F(AssetPathsTest, FirstRootHoldingTheFileWinsAndEmptyRootsAreSkipped) {
    EXPECT_EQ(ew::AssetPaths::Roots().size(), 2u);
    EXPECT_EQ(ew::AssetPaths::Resolve("audio/both.ogg"), (base_ / "src").string() + "/audio/both.ogg");
    EXPECT_EQ(ew::AssetPaths::Resolve("audio/made.ogg"), (base_ / "gen").string() + "/audio/made.ogg");
    EXPECT_EQ(ew::AssetPaths::Resolve("audio/none.ogg"), "");
    // A folder is not a file.
    EXPECT_EQ(ew::AssetPaths::Resolve("audio"), "");
    // Primary answers with a path under the first root even though no such file exists there.
    EXPECT_EQ(ew::AssetPaths::Primary("audio/none.ogg"), (base_ / "src").string() + "/audio/none.ogg");
}

TEST_F(AssetPathsTest, PathsLeavingTheRootsAreRefused) {
    // The third and fourth paths lead to a file that does exist, so an empty answer shows a
    // refusal and not a failed search.
    for (const char* path :
         {"", "/etc/passwd", "../gen/audio/made.ogg", "audio/../../gen/audio/made.ogg", "\\x"}) {
        EXPECT_EQ(ew::AssetPaths::Resolve(path), "") << path;
        EXPECT_EQ(ew::AssetPaths::Primary(path), "") << path;
    }
}

}  // namespace
