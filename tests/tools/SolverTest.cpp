// The solver on small levels with known answers, and its rules against the
// game's real loop, move by move.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "engine/core/Log.h"
#include "solver/PuzzleBoard.h"
#include "solver/PuzzleSolver.h"
#include "solver/PuzzleText.h"
#include "tools/solver/LevelRun.h"
#include "tools/solver/ReplayMaker.h"

namespace {

const std::string kFixtures = EW_SOURCE_DIR "/tests/tools/fixtures/";

// A level started and read as the solver reads it.
struct Started {
    std::unique_ptr<LevelRun> run;
    PuzzleBoard board;
    PuzzleState start;
};

Started Start(const std::string& level) {
    Started s;
    s.run = std::make_unique<LevelRun>(LevelRun::DefaultAssets());
    EXPECT_TRUE(s.run->Open(level)) << s.run->error();
    EXPECT_TRUE(s.run->StartPlay()) << level;
    s.board = PuzzleBoard::FromWorld(s.run->world());
    s.start = PuzzleState::FromWorld(s.run->world(), s.board);
    return s;
}

std::string Moves(const std::vector<PuzzleMove>& moves) {
    std::string out;
    for (const PuzzleMove& m : moves)
        out += (out.empty() ? "" : ", ") + PuzzleText::Move(m);
    return out;
}

TEST(PuzzleSolver, FindsTheShortestSolutionOfKnownLevels) {
    const struct {
        std::string level;
        std::size_t moves;
        int cells;
        std::string route;
    } cases[] = {
        // Round by the switch that opens the gate.
        {kFixtures + "solver-shortest.level", 4, 6, "walk +x 1, walk -z 1, walk +z 1, walk +x 3"},
        // The lantern turned first: blue with the green orb is cyan, and both ghost cells carry.
        {"test-ghost-bridge", 4, 5, "lantern left-hand, walk +x 1, orb action, walk +x 4"},
        {"test-mechanisms", 9, 14, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Started s = Start(c.level);
        const SolveResult r = PuzzleSolver(s.board).Solve(s.start);
        ASSERT_TRUE(r.solved);
        EXPECT_TRUE(r.complete);
        EXPECT_EQ(r.moves.size(), c.moves) << Moves(r.moves);
        EXPECT_EQ(r.cells, c.cells);
        if (!c.route.empty()) {
            EXPECT_EQ(Moves(r.moves), c.route);
        }
        EXPECT_EQ(r.path.size(), r.moves.size() + 1);
        EXPECT_TRUE(r.path.back().finished);
        EXPECT_EQ(r.deadEnds, 0u);
        EXPECT_FALSE(r.softLock);
    }
}

TEST(PuzzleSolver, CountsDeadEndsAndReportsTheSoftLock) {
    Started s = Start(kFixtures + "solver-dead-ends.level");
    SolveResult r = PuzzleSolver(s.board).Solve(s.start);
    ASSERT_TRUE(r.solved);
    EXPECT_EQ(Moves(r.moves), "walk +x 2");
    // Mainland with the bridge whole (4 cells) and broken (3), the island (2),
    // the finish with the bridge whole and broken (2): each in three colours.
    EXPECT_EQ(r.states, 33u);
    EXPECT_EQ(r.deadEnds, 6u) << "stranded on the island, in three colours";
    EXPECT_TRUE(r.softLock);
    EXPECT_EQ(Moves(r.deadEndRoute), "walk -z 2");

    SolveOptions intended;
    intended.restartIntended = true;
    r = PuzzleSolver(s.board).Solve(s.start, intended);
    EXPECT_EQ(r.deadEnds, 6u);
    EXPECT_FALSE(r.softLock) << "a level may say a restart is its answer";
}

TEST(PuzzleSolver, ReportsAnUnsolvableLevelAndStopsAtItsBound) {
    Started gap = Start(kFixtures + "solver-unsolvable.level");
    SolveResult r = PuzzleSolver(gap.board).Solve(gap.start);
    EXPECT_FALSE(r.solved);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.deadEnds, r.states) << "no state reaches the finish";

    Started big = Start(kFixtures + "solver-mechanisms.level");
    SolveOptions small;
    small.maxStates = 500;
    r = PuzzleSolver(big.board).Solve(big.start, small);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.stoppedBy, "states");
    EXPECT_LE(r.states, 500u + 64u);
    EXPECT_EQ(r.deadEnds, 0u) << "a partial graph proves no dead end";
}

// Random walks over the board of every mechanism, each move played through
// the real loop and the running level compared with the solver's state.
TEST(PuzzleRules, AgreeWithTheGameMoveByMoveOnEveryMechanism) {
    const std::string level = kFixtures + "solver-mechanisms.level";
    Started s = Start(level);
    const PuzzleRules rules(s.board);
    std::mt19937 random(17);
    bool carried = false, used = false, trapSwapped = false, gateToggled = false, melted = false,
         picked = false, walkwaysTurned = false, entryClosed = false;
    std::vector<std::pair<PuzzleMove, MoveResult>> moves;
    for (int walk = 0; walk < 10; ++walk) {
        SCOPED_TRACE("walk " + std::to_string(walk));
        std::vector<PuzzleMove> chosen;
        std::vector<PuzzleState> path{s.start};
        for (int i = 0; i < 30 && !path.back().finished; ++i) {
            rules.Moves(path.back(), moves);
            // Deaths restart the level only through the canvas, which a
            // headless level has not: leave them out.
            std::erase_if(moves, [](const auto& m) {
                return m.second.outcome == MoveOutcome::Died || m.second.outcome == MoveOutcome::Stuck;
            });
            if (moves.empty()) break;
            auto& [move, result] = moves[random() % moves.size()];
            const PuzzleState& before = path.back();
            carried |= result.carriedOn;
            used |= move.kind == MoveKind::Use;
            trapSwapped |= result.state.ghostTrapSet != before.ghostTrapSet;
            gateToggled |= result.state.gateClosed != before.gateClosed;
            melted |= result.state.melting != before.melting;
            picked |= result.state.taken != before.taken;
            walkwaysTurned |= result.state.walkwayReversed != before.walkwayReversed;
            entryClosed |= result.state.entryUsed != before.entryUsed;
            chosen.push_back(move);
            path.push_back(result.state);
        }
        ew::LogCapture quiet;
        const ReplayRecording rec = ReplayMaker::Record(LevelRun::DefaultAssets(), level, chosen, path);
        EXPECT_TRUE(rec.followed) << rec.problem << "\n  moves: " << Moves(chosen) << "\n" << rec.text;
    }
    EXPECT_TRUE(carried && used && trapSwapped && gateToggled && melted && picked && walkwaysTurned &&
                entryClosed)
        << carried << used << trapSwapped << gateToggled << melted << picked << walkwaysTurned << entryClosed;
}

TEST(ReplayMaker, TheSolutionOfTestMechanismsPlaysToTheFinishThroughTheRealLoop) {
    Started s = Start("test-mechanisms");
    const SolveResult r = PuzzleSolver(s.board).Solve(s.start);
    ASSERT_TRUE(r.solved);
    const ReplayRecording rec =
        ReplayMaker::Record(LevelRun::DefaultAssets(), "test-mechanisms", r.moves, r.path);
    ASSERT_TRUE(rec.ok) << rec.problem;
    // The written script alone, as a fresh game reads it.
    const ReplayPlay play =
        ReplayMaker::Play(LevelRun::DefaultAssets(), "test-mechanisms", rec.text, "solved.replay");
    EXPECT_TRUE(play.finished) << play.problem;
    EXPECT_EQ(play.finishFrame, rec.finishFrame);
    EXPECT_LT(play.seconds, 11.0) << "shorter than the hand-made replay";
}

// Hints start the solver from wherever play has got to.
TEST(PuzzleState, ReadFromALevelInTheMiddleOfPlay) {
    Started s = Start("test-mechanisms");
    const SolveResult whole = PuzzleSolver(s.board).Solve(s.start);
    ASSERT_TRUE(whole.solved);
    const std::vector<PuzzleMove> firstFive(whole.moves.begin(), whole.moves.begin() + 5);
    const std::vector<PuzzleState> expected(whole.path.begin(), whole.path.begin() + 6);
    const ReplayRecording rec =
        ReplayMaker::Record(LevelRun::DefaultAssets(), "test-mechanisms", firstFive, expected);
    ASSERT_TRUE(rec.followed) << rec.problem;
    // Play the five moves in a level of our own and read it there (one
    // level runs at a time: the game's state is shared).
    s.run.reset();
    LevelRun run(LevelRun::DefaultAssets());
    ASSERT_TRUE(run.Open("test-mechanisms"));
    ASSERT_TRUE(run.PlayScript(rec.text, "five.replay"));
    while (!run.ScriptFinished())
        run.Step();
    ASSERT_TRUE(run.StartPlay()) << "settles after the last key";
    PuzzleBoard board = PuzzleBoard::FromWorld(run.world());
    EXPECT_EQ(board.cookiesTakenBefore, 1) << "the cookie on the way is gone from the board";
    const PuzzleState now = PuzzleState::FromWorld(run.world(), board);
    EXPECT_EQ(now.x, 5);
    EXPECT_EQ(now.z, 0);
    const SolveResult rest = PuzzleSolver(board).Solve(now);
    ASSERT_TRUE(rest.solved);
    EXPECT_EQ(rest.moves.size(), whole.moves.size() - 5);
    EXPECT_EQ(rest.moves.front(), whole.moves[5]);
}

}  // namespace
