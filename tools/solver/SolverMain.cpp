// emberwick-solver: proves levels. Run from anywhere; the assets and replays
// of this repository are found by default.
//
//   emberwick-solver solve LEVEL [--write-replay FILE] [--max-states N] [--max-seconds S]
//       the shortest solution, its figures, and (with --write-replay) a replay
//       script made and checked through the game's real loop
//   emberwick-solver check [LEVEL ...]    every check of LevelCheck (all levels by default)
//   emberwick-solver table                the figures of every level
//   common options: --assets DIR, --replays DIR
//
// LEVEL is a name in assets/levels (test-mechanisms, Level-1-3) or a path to
// a .level file. Exit status: 0 when everything asked for holds, 1 when a
// level fails, 2 for bad arguments.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "solver/PuzzleBoard.h"
#include "solver/PuzzleSolver.h"
#include "solver/PuzzleText.h"
#include "tools/solver/LevelCheck.h"
#include "tools/solver/LevelRun.h"
#include "tools/solver/ReplayMaker.h"

namespace {

// Returns the exit status for bad arguments, so main can end with it directly.
int Usage() {
    std::fprintf(
        stderr,
        "usage: emberwick-solver solve LEVEL [--write-replay FILE] [--max-states N] [--max-seconds S]\n"
        "       emberwick-solver check [LEVEL ...]\n"
        "       emberwick-solver table\n"
        "options: --assets DIR  --replays DIR\n");
    return 2;
}

// Solves the level from the state its real start leaves, prints the figures and, when replayOut is
// set, records and replays the solution. A step that fails returns 1 at once, so later output
// appears only when the earlier steps held.
int Solve(const LevelCheckOptions& options, const std::string& level, const std::string& replayOut) {
    LevelRun run(options.assets);
    if (!run.Open(level)) {
        std::fprintf(stderr, "emberwick-solver: %s\n", run.error().c_str());
        return 1;
    }
    // The board and the start state are read from the running world, so play must have begun and
    // the hero be settled before they are taken.
    if (!run.StartPlay()) {
        std::fprintf(stderr, "emberwick-solver: %s: play does not begin\n", level.c_str());
        return 1;
    }
    PuzzleBoard board = PuzzleBoard::FromWorld(run.world());
    if (!board.ok()) {
        std::fprintf(stderr, "emberwick-solver: %s: %s\n", level.c_str(), board.problem().c_str());
        return 1;
    }
    for (const std::string& note : board.notes())
        std::printf("note: %s\n", note.c_str());
    const PuzzleState start = PuzzleState::FromWorld(run.world(), board);
    // The options passed in are shared, so the flag for this level goes on a copy.
    SolveOptions solve = options.solve;
    solve.restartIntended = LevelCheck::RestartIntended(run.LevelPath(level));
    const SolveResult r = PuzzleSolver(board).Solve(start, solve);
    // "(bounded)" marks a search that was not complete, whose counts cover only the part searched.
    // For example, 5000 states in 0.25 s print as 250.0 ms and 20000 states/s; a time of zero
    // prints a rate of 0 instead of dividing by it.
    std::printf("%s: %s; %zu states%s, %zu dead ends, %zu deaths, soft-lock %s, %.1f ms (%.0f states/s)\n",
                level.c_str(), r.solved ? "solved" : "no solution", r.states, r.complete ? "" : " (bounded)",
                r.deadEnds, r.deaths, r.softLock ? "yes" : "no", r.seconds * 1000.0,
                r.seconds > 0 ? static_cast<double>(r.states) / r.seconds : 0.0);
    if (!r.solved) return 1;
    std::printf("shortest: %zu moves, %d cells\n", r.moves.size(), r.cells);
    for (std::size_t i = 0; i < r.moves.size(); ++i)
        std::printf("  %2zu. %s\n", i + 1, PuzzleText::Move(r.moves[i]).c_str());
    // The heading also appears for an empty route when dead ends were counted.
    if (!r.deadEndRoute.empty() || r.deadEnds > 0) {
        std::printf("nearest dead end:");
        for (const PuzzleMove& m : r.deadEndRoute)
            std::printf(" %s;", PuzzleText::Move(m).c_str());
        std::printf("\n");
    }
    if (replayOut.empty()) return 0;
    // Record and Play each open a LevelRun of their own, which resets input and the static game
    // state, so run must not be stepped or queried from here on.
    const ReplayRecording rec = ReplayMaker::Record(options.assets, level, r.moves, r.path);
    if (!rec.ok) {
        std::fprintf(stderr, "emberwick-solver: the game does not follow the solution: %s\n",
                     rec.problem.c_str());
        return 1;
    }
    // The recorded text is parsed and played in another fresh level before the file is opened, so
    // an existing replay is not replaced by a script that does not finish.
    const ReplayPlay play = ReplayMaker::Play(options.assets, level, rec.text, replayOut);
    if (!play.finished) {
        std::fprintf(stderr, "emberwick-solver: the written replay does not finish: %s\n",
                     play.problem.c_str());
        return 1;
    }
    // Binary mode keeps the line ends as a bare newline on Windows too.
    std::ofstream out(replayOut, std::ios::binary);
    out << rec.text;
    if (!out) {
        std::fprintf(stderr, "emberwick-solver: cannot write %s\n", replayOut.c_str());
        return 1;
    }
    std::printf("replay: %s, finishes at frame %lld (%.1f s); hardcore limit from it: %d s\n",
                replayOut.c_str(), static_cast<long long>(play.finishFrame), play.seconds,
                LevelCheck::SuggestedLimit(play.seconds));
    return 0;
}

}  // namespace

// Options may stand before or after the command, since all other arguments are collected in words:
// the first is the command, the rest are levels.
int main(int argc, char** argv) {
    LevelCheckOptions options = LevelCheck::DefaultOptions();
    std::vector<std::string> words;
    std::string replayOut;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last has no value, so it fails its own test and falls to the '-' case,
        // which prints the usage.
        const bool hasValue = i + 1 < argc;
        if (arg == "--assets" && hasValue) {
            options.assets = argv[++i];
        } else if (arg == "--replays" && hasValue) {
            options.replays = argv[++i];
        } else if (arg == "--write-replay" && hasValue) {
            replayOut = argv[++i];
        } else if (arg == "--max-states" && hasValue) {
            options.solve.maxStates = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--max-seconds" && hasValue) {
            options.solve.maxSeconds = std::strtod(argv[++i], nullptr);
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else {
            words.push_back(arg);
        }
    }
    if (words.empty()) return Usage();
    const std::string command = words[0];
    // With no level or several, solve falls through to the usage at the end.
    if (command == "solve" && words.size() == 2) return Solve(options, words[1], replayOut);
    if (command == "check" || command == "table") {
        std::vector<std::string> levels(words.begin() + 1, words.end());
        // table covers the whole assets folder even when levels are named; check does so only
        // without names.
        if (levels.empty() || command == "table") levels = LevelCheck::LevelNames(options.assets);
        std::vector<LevelReport> reports;
        int failed = 0;
        for (const std::string& level : levels) {
            ew::LogCapture quiet;  // the game's own log lines would bury the table
            reports.push_back(LevelCheck::Check(options, level));
            // Failures are counted instead of ending the loop, so one bad level does not hide the
            // reports of the others.
            failed += reports.back().ok() ? 0 : 1;
        }
        std::cout << LevelCheck::Table(reports);
        if (command == "check") {
            for (const LevelReport& r : reports) {
                for (const std::string& p : r.problems)
                    std::cout << r.level << ": " << p << "\n";
                for (const std::string& n : r.notes)
                    std::cout << r.level << ": note: " << n << "\n";
            }
        }
        // The count is reduced to 1, because 2 is the status for bad arguments.
        return failed ? 1 : 0;
    }
    return Usage();
}
