// The level checker over every level of the game, and on broken fixtures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/core/Log.h"
#include "tools/solver/LevelCheck.h"

namespace {

// Ends in a slash because the cases append file names directly.
const std::string kFixtures = EW_SOURCE_DIR "/tests/tools/fixtures/";

// Starts each problem on a new line, so the list can follow straight after a failure message.
std::string Problems(const LevelReport& r) {
    std::string out;
    for (const std::string& p : r.problems)
        out += "\n  " + r.level + ": " + p;
    return out;
}

TEST(LevelCheck, EveryLevelFileHoldsItsProof) {
    const LevelCheckOptions options = LevelCheck::DefaultOptions();
    std::vector<LevelReport> reports;
    for (const std::string& level : LevelCheck::LevelNames(options.assets)) {
        // Made anew for each level, so the capture ends before the next one begins.
        ew::LogCapture quiet;
        reports.push_back(LevelCheck::Check(options, level));
        // EXPECT rather than ASSERT: one bad level doesn't stop the rest, and the table is still
        // printed.
        EXPECT_TRUE(reports.back().ok()) << Problems(reports.back());
    }
    // Without this, an empty list of levels would pass the loop unnoticed.
    EXPECT_GE(reports.size(), 7u);
    std::cout << LevelCheck::Table(reports);
}

TEST(LevelCheck, FailsABrokenLevelNamingItAndTheReason) {
    LevelCheckOptions options = LevelCheck::DefaultOptions();
    const struct {
        std::string path;
        std::string level;
        std::string reason;
    } cases[] = {
        {kFixtures + "solver-unsolvable.level", "solver-unsolvable", "unsolvable: no finish can be reached"},
        {kFixtures + "check-short-death-volume.level", "check-short-death-volume",
         "the death volume below the board does not reach under every cell"},
        {kFixtures + "unreachable-key/Level-1-8.level", "Level-1-8",
         "the key at (2, 1) cannot be collected on a way that reaches the finish"},
        {kFixtures + "solver-dead-ends.level", "solver-dead-ends", "soft-lock: 6 reachable states"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Each fixture is checked against the replays in its own folder, so the shared options
        // change on every pass.
        options.replays = std::filesystem::path(c.path).parent_path().string();
        ew::LogCapture quiet;
        const LevelReport r = LevelCheck::Check(options, c.path);
        EXPECT_EQ(r.level, c.level);
        EXPECT_FALSE(r.ok());
        bool named = false;
        // A match on part of the text is enough, and other problems may stand beside the wanted
        // one.
        for (const std::string& p : r.problems)
            named |= p.find(c.reason) != std::string::npos;
        EXPECT_TRUE(named) << "wanted \"" << c.reason << "\" among" << Problems(r);
    }
    // The key fixture has its replay: the key is its only fault.
    options.replays = kFixtures + "unreachable-key";
    ew::LogCapture quiet;
    // The exact count shows what the loop above can't: that no second problem is reported.
    EXPECT_EQ(LevelCheck::Check(options, kFixtures + "unreachable-key/Level-1-8.level").problems.size(), 1u);
}

TEST(LevelCheck, HardcoreLimitsComeFromTheCanvasOnceItHasThem) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "ew-level-check-assets";
    std::filesystem::create_directories(root / "prefabs");
    EXPECT_EQ(LevelCheck::HardcoreLimit(root.string(), 1, 2), -1) << "no canvas yet: the check waits";
    {
        // The inner scope closes the stream, so the text is on disk before the limits are read.
        std::ofstream canvas(root / "prefabs" / "GameCanvas.prefab");
        // The first line names Map1Time inside a comment, which must not be taken for the list.
        // One list has commas and the other only spaces; both forms have to be read.
        canvas << "# Map1Time ... Map4Time: the hardcore limits\n"
                  "object GameCanvas\n    component GameCanvas\n        Levels [\"a\", \"b\"]\n"
                  "        Map1Time [30, 45, 20]\n"
                  "        Map2Time [60 61 62]\n";
    }
    // Levels count from 1: world 1, level 2 is the second entry of Map1Time, 45.
    EXPECT_EQ(LevelCheck::HardcoreLimit(root.string(), 1, 2), 45);
    EXPECT_EQ(LevelCheck::HardcoreLimit(root.string(), 2, 3), 62);
    EXPECT_EQ(LevelCheck::HardcoreLimit(root.string(), 1, 4), -1) << "past the list";
    // The canvas exists now but has no Map3Time, which gives the same -1 as a missing file.
    EXPECT_EQ(LevelCheck::HardcoreLimit(root.string(), 3, 1), -1);
    std::filesystem::remove_all(root);
    // About 1.5 times the solution's time, rounded up to 5 s.
    EXPECT_EQ(LevelCheck::SuggestedLimit(8.8), 15);
    // 8.8 s gives 13.2, rounded up to 15; 10 s gives exactly 15, which must stay and not move up
    // to 20.
    EXPECT_EQ(LevelCheck::SuggestedLimit(10.0), 15);
    // 1.5 times 3.3 is 4.95, which would round to 5; the least limit lifts it to 10.
    EXPECT_EQ(LevelCheck::SuggestedLimit(3.3), 10) << "never below the least limit";
}

}  // namespace
