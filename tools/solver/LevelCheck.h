#pragma once
// LevelCheck: the proof a level file must pass before players see it, and
// the figures that measure it. For one level it checks, naming the level and
// the reason for each failure:
//
//   - it loads without a warning or an error;
//   - the hero's entry step (one cell toward -z) lands on ground and play begins;
//   - a death volume (tag "DeathBox") lies below the board's lowest cell and
//     reaches under every cell, so a fall restarts the level;
//   - the solver finds a solution within its bounds, and no reachable state
//     is a dead end unless the level says a restart is intended (a line
//     "# solver: restart intended" in the level file);
//   - its recorded replay (<replays>/<level>.replay) reaches the finish
//     through the game's real loop;
//   - the key and the archive page the collectible table gives its world and
//     level are placed, and each of them and every cookie can be collected
//     on a way that still reaches the finish;
//   - the hardcore limit, once the canvas has its Map1Time ... Map4Time
//     (read from the canvas prefab, so the check starts as soon as the data
//     is there), holds the recorded solution with a margin of a quarter.
//
// Test boards without a finish (levels not named "Level-W-L") only have to
// load and start; the figures say they are exempt.
//
//   LevelCheckOptions options;                 // the repository's folders
//   LevelReport r = LevelCheck::Check(options, "test-mechanisms");
//   for (const std::string& p : r.problems) fail(r.level + ": " + p);
//   std::cout << LevelCheck::Table({r});
//
// Bad input never throws: a missing file, a broken level or a broken replay
// is one problem in the report.

#include <string>
#include <vector>

#include "solver/PuzzleSolver.h"

struct LevelCheckOptions {
    std::string assets;   // the assets folder
    std::string replays;  // where the recorded replays are
    SolveOptions solve{200000, 20.0, false};
    bool playReplay = true;
};

struct LevelReport {
    std::string level;
    bool loaded = false;
    bool hasFinish = false;
    bool exempt = false;  // a test board without a finish
    SolveResult solve;
    double replaySeconds = -1.0;  // the recorded replay's time to the finish
    int hardcoreLimit = -1;       // seconds, from the canvas; -1 while there is none
    std::vector<std::string> problems;
    std::vector<std::string> notes;
    bool ok() const { return problems.empty(); }
};

class LevelCheck {
public:
    LevelCheck() = delete;

    static LevelCheckOptions DefaultOptions();
    static LevelReport Check(const LevelCheckOptions& options, const std::string& level);
    // Every level file of the assets folder, by name, sorted.
    static std::vector<std::string> LevelNames(const std::string& assets);
    // One line per level: moves, cells, states, dead ends, soft-lock, replay
    // time, hardcore limit (and the limit its replay suggests).
    static std::string Table(const std::vector<LevelReport>& reports);
    // The hardcore limit the canvas gives level `level` of world `world`, or -1.
    static int HardcoreLimit(const std::string& assets, int world, int level);
    // A limit from a solution's time: 1.5 times it, rounded up to 5 s, and
    // never below kLeastLimit seconds.
    static constexpr int kLeastLimit = 10;
    static int SuggestedLimit(double seconds);
    // The level file asks the solver to accept dead ends.
    static bool RestartIntended(const std::string& levelPath);
};
