// Hints from the solver on world 1's levels, asked of the live level through
// the real frame loop, and the hint counts of the progress record.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"
#include "progress/HintCounts.h"
#include "solver/HintSearch.h"
#include "solver/PuzzleBoard.h"
#include "solver/PuzzleSolver.h"
#include "solver/PuzzleText.h"
#include "tools/solver/LevelRun.h"
#include "tools/solver/MovePlayer.h"

namespace {

std::string LevelName(int n) {
    return "Level-1-" + std::to_string(n);
}

}  // namespace

// A hint, its move played with the keys, again, until the finish: on every
// level of world 1. After each move the level read back is the state the
// solver said the move leads to (the live read agrees with the rules). On
// levels whose snails keep their own clock the hint says it cannot help,
// from the start on.
TEST(Hints, FollowingThemFromTheStartReachesTheFinishOnEveryWorldOneLevel) {
    int followed = 0, unpredictable = 0;
    for (int n = 1; n <= 20; ++n) {
        const std::string level = LevelName(n);
        SCOPED_TRACE(level);
        LevelRun run(LevelRun::DefaultAssets());
        ASSERT_TRUE(run.Open(level)) << run.error();
        ASSERT_TRUE(run.StartPlay());
        MovePlayer player(run);
        HintAnswer first = HintSearch::Find(run.world());
        if (PuzzleBoard::FromWorld(run.world()).characterCount > 0) {
            EXPECT_EQ(first.kind, HintKind::Unpredictable);
            ++unpredictable;
            continue;
        }
        int played = 0;
        const int shortest = first.movesLeft;
        while (!run.Finished() && played < 80) {
            const HintAnswer hint = HintSearch::Find(run.world());
            ASSERT_EQ(hint.kind, HintKind::Move)
                << "after " << played << " moves: " << HintSearch::KindName(hint.kind);
            EXPECT_EQ(hint.movesLeft, shortest - played) << "each hint keeps to one shortest way";
            ASSERT_TRUE(player.Play(hint.move)) << player.problem();
            ++played;
            if (run.Finished()) break;
            PuzzleBoard board = PuzzleBoard::FromWorld(run.world());
            const PuzzleState live = PuzzleState::FromWorld(run.world(), board);
            EXPECT_EQ(live.x, hint.after.x);
            EXPECT_EQ(live.z, hint.after.z);
            EXPECT_EQ(live.light, hint.after.light);
            ASSERT_LT(live.carried, board.palette.size());
            const ew::Color carried = board.palette[live.carried];
            EXPECT_TRUE(carried.r == hint.carriedAfter.r && carried.g == hint.carriedAfter.g &&
                        carried.b == hint.carriedAfter.b);
        }
        EXPECT_TRUE(run.Finished()) << "after " << played << " hinted moves";
        EXPECT_EQ(played, shortest);
        ++followed;
    }
    // 1-15 to 1-20 have snails; the other fourteen are followed to the end.
    EXPECT_EQ(followed, 14);
    EXPECT_EQ(unpredictable, 6);
}

// Play into a dead end of a level that has them (its nearest one, from the
// full search); the hint then says no way is left, and asked again it says
// the same.
TEST(Hints, FromADeadEndSayThereIsNoWayOn) {
    for (const char* level : {"Level-1-9", "Level-1-12"}) {
        SCOPED_TRACE(level);
        LevelRun run(LevelRun::DefaultAssets());
        ASSERT_TRUE(run.Open(level)) << run.error();
        ASSERT_TRUE(run.StartPlay());
        PuzzleBoard board = PuzzleBoard::FromWorld(run.world());
        const SolveResult full = PuzzleSolver(board).Solve(PuzzleState::FromWorld(run.world(), board));
        ASSERT_FALSE(full.deadEndRoute.empty());
        MovePlayer player(run);
        for (const PuzzleMove& m : full.deadEndRoute)
            ASSERT_TRUE(player.Play(m)) << player.problem();
        if (run.Finished()) FAIL() << "the dead end's route finished the level";
        const HintAnswer hint = HintSearch::Find(run.world());
        EXPECT_EQ(hint.kind, HintKind::DeadEnd) << HintSearch::KindName(hint.kind);
        EXPECT_GT(hint.states, 0u);
        EXPECT_EQ(HintSearch::Find(run.world()).kind, HintKind::DeadEnd);
    }
}

// While the raccoon is walking the level is between two states: no hint is
// read from it then.
TEST(Hints, WaitWhileAMoveIsUnderWay) {
    LevelRun run(LevelRun::DefaultAssets());
    ASSERT_TRUE(run.Open("Level-1-1")) << run.error();
    ASSERT_TRUE(run.StartPlay());
    const HintAnswer hint = HintSearch::Find(run.world());
    ASSERT_EQ(hint.kind, HintKind::Move);
    ASSERT_EQ(hint.move.kind, MoveKind::Walk);
    MovePlayer player(run);
    player.Press(MovePlayer::DirectionKey(hint.move.dx, hint.move.dz));
    EXPECT_EQ(HintSearch::Find(run.world()).kind, HintKind::NotSettled);
    for (int i = 0; i < 600 && !run.Settled(); ++i)
        run.Step();
    EXPECT_EQ(HintSearch::Find(run.world()).kind, HintKind::Move);
}

// The hint counts: a record from before hints reads 0 everywhere; counts go
// up per level, come back from the file, and a broken entry reads 0 without
// touching anything else of the record. A new game clears them.
TEST(HintCounts, ReadZeroFromOldRecordsCountPerLevelAndRoundTrip) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("ew-hintcounts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".prefs");
    std::filesystem::remove(file);
    {
        ew::PreferenceStore store(file);
        ew::SetPrefs(&store);
        store.SetInt("Map1_7", 1);  // an old record: a finished level, no hint entries
        store.SetInt("GamePhase", 2);
        for (int w = 1; w <= HintCounts::kWorlds; ++w)
            for (int l = 0; l < HintCounts::kLevels; ++l)
                ASSERT_EQ(HintCounts::Get(w, l), 0);
        HintCounts::Add(1, 7);
        HintCounts::Add(1, 7);
        HintCounts::Add(2, 0);
        HintCounts::Add(0, 3);   // the hub: ignored
        HintCounts::Add(1, 20);  // past the last level: ignored
        EXPECT_FALSE(store.HasKey("Map0Hints_3"));
        EXPECT_FALSE(store.HasKey("Map1Hints_20"));
        store.SetString(HintCounts::Key(3, 4), "lots");  // a broken entry
        store.SetInt(HintCounts::Key(3, 5), -9);
        ASSERT_TRUE(store.Save());
        ew::SetPrefs(nullptr);
    }
    {
        ew::PreferenceStore store(file);
        ew::SetPrefs(&store);
        EXPECT_EQ(HintCounts::Get(1, 7), 2);
        EXPECT_EQ(HintCounts::Get(2, 0), 1);
        EXPECT_EQ(HintCounts::Get(3, 4), 0);
        EXPECT_EQ(HintCounts::Get(3, 5), 0);
        EXPECT_EQ(store.GetInt("Map1_7"), 1);
        EXPECT_EQ(store.GetInt("GamePhase"), 2);
        HintCounts::Add(3, 4);
        EXPECT_EQ(HintCounts::Get(3, 4), 1);
        HintCounts::Clear();
        EXPECT_EQ(HintCounts::Get(1, 7), 0);
        EXPECT_EQ(store.GetInt("Map1_7"), 1);
        ew::SetPrefs(nullptr);
    }
    std::filesystem::remove(file);
}
