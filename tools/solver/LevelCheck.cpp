/*
 * Puts a level through loading, the entry step, a solve and its recorded replay, and gathers what
 * fails as sentences in a LevelReport. Check drives this: it opens the level in a LevelRun, starts
 * play, reads a PuzzleBoard and PuzzleState from the running world, and passes the report to
 * helpers that append to its problems and notes. The order matters, since the pick-up check reads
 * the solve's result and the limit check needs the replay's time. Table then turns finished
 * reports into fixed-width text.
 */
#include "tools/solver/LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Transform.h"
#include "hero/Controller.h"
#include "progress/CollectibleTable.h"
#include "solver/PuzzleBoard.h"
#include "solver/PuzzleText.h"
#include "tools/solver/LevelRun.h"
#include "tools/solver/ReplayMaker.h"

#ifndef EW_SOURCE_DIR
// Without a definition from the build, the default replay folder is relative to the working
// directory.
#define EW_SOURCE_DIR "."
#endif

namespace fs = std::filesystem;

namespace {

// The example level of assets/levels/README.md.
constexpr const char* kFormatSample = "Sample";

// An unreadable file and an empty one both give an empty string; only `found`, set from whether
// the file opened, tells them apart.
std::string ReadText(const std::string& path, bool& found) {
    std::ifstream in(path, std::ios::binary);
    found = static_cast<bool>(in);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Cell(const ew::Bounds& box) {
    const ew::Vector3 c = box.center();
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict)
    // about "literal" + std::string.
    std::string cell(1, '(');
    // Rounded, not cut off: a centre at 2.9999 must read as cell 3, where a bare cast would give
    // 2.
    cell += std::to_string(static_cast<int>(std::lround(c.x)));
    cell += ", ";
    cell += std::to_string(static_cast<int>(std::lround(c.z)));
    cell += ')';
    return cell;
}

// Completes the soft-lock message. An empty list means that the start state is itself the dead
// end.
std::string Route(const std::vector<PuzzleMove>& moves) {
    if (moves.empty()) return "at the start";
    std::string out = "after";
    for (std::size_t i = 0; i < moves.size(); ++i)
        out += (i ? ", " : " ") + PuzzleText::Move(moves[i]);
    return out;
}

const char* PickupName(PickupKind kind) {
    return kind == PickupKind::Key ? "key" : kind == PickupKind::Scroll ? "archive page" : "cookie";
}

// One box has to cover the whole board alone: two boxes that each lie under half of it do not add
// up. `below` remembers whether any box was low enough, which picks the message.
void CheckDeathVolume(const PuzzleBoard& board, LevelReport& r) {
    const ew::Bounds& cells = board.extent;
    bool below = false;
    for (const BoardTrigger& death : board.deathBoxes) {
        // A box counts only if its top is no higher than the lowest cell's bottom, give or take
        // 0.001. With that bottom at y 0, a top at 0.0005 passes and one at 0.5 is skipped,
        // however wide the box is.
        if (death.box.max.y > cells.min.y + 1e-3f) continue;
        below = true;
        const bool covers = death.box.min.x <= cells.min.x + 1e-3f &&
                            death.box.max.x >= cells.max.x - 1e-3f &&
                            death.box.min.z <= cells.min.z + 1e-3f && death.box.max.z >= cells.max.z - 1e-3f;
        if (covers) return;
    }
    char where[160];
    std::snprintf(where, sizeof where, "x %.1f to %.1f, z %.1f to %.1f, below y %.1f", cells.min.x,
                  cells.max.x, cells.min.z, cells.max.z, cells.min.y);
    r.problems.push_back(
        below
            ? std::string("the death volume below the board does not reach under every cell (") + where + ")"
            : std::string("no death volume (DeathBox) below the board's lowest cell (") + where + ")");
}

// Compares the placed pick-ups with the collectible table, then checks that each can be collected.
// r.solve must be filled before this runs.
void CheckPickups(const PuzzleBoard& board, const std::string& name, LevelReport& r) {
    int world = 1, level = 0;
    LevelRun::WorldAndLevel(name, world, level);
    // A level number of 0 marks a board outside the numbered levels, which has no table entry to
    // compare with.
    if (level > 0) {
        // Cookies are not compared with the table; they only go through the reachability check
        // below.
        for (const auto& [kind, tableKind] : {std::pair{PickupKind::Key, CollectibleKind::Key},
                                              std::pair{PickupKind::Scroll, CollectibleKind::Archive}}) {
            const bool slot = CollectibleTable::Find(world, level, tableKind) != nullptr;
            const bool placed = std::any_of(board.pickups.begin(), board.pickups.end(),
                                            [&](const BoardPickup& p) { return p.kind == kind; });
            if (slot && !placed)
                r.problems.push_back(std::string("the collectible table gives this level a ") +
                                     PickupName(kind) + ", but none is placed");
            if (!slot && placed)
                r.problems.push_back(std::string("a ") + PickupName(kind) +
                                     " is placed, but the collectible table gives this level none");
        }
    }
    // A search that stopped early may have missed the way to a pick-up, so an unmarked one proves
    // nothing. That earns a note instead of a problem.
    if (!r.solve.complete) {
        if (!board.pickups.empty())
            r.notes.push_back("pick-ups not proven: the exploration stopped at its bound");
        return;
    }
    for (std::size_t i = 0; i < board.pickups.size(); ++i) {
        // The size test keeps the index in range; a pick-up the solver gave no entry for is
        // reported as unreachable.
        if (i < r.solve.pickupReachable.size() && r.solve.pickupReachable[i]) continue;
        r.problems.push_back(std::string("the ") + PickupName(board.pickups[i].kind) + " at " +
                             Cell(board.pickups[i].box) +
                             " cannot be collected on a way that reaches the finish");
    }
}

}  // namespace

LevelCheckOptions LevelCheck::DefaultOptions() {
    LevelCheckOptions o;
    o.assets = LevelRun::DefaultAssets();
    o.replays = EW_SOURCE_DIR "/tests/game/replays";
    return o;
}

std::vector<std::string> LevelCheck::LevelNames(const std::string& assets) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(assets + "/levels", ec)) {
        if (entry.path().extension() == ".level") names.push_back(entry.path().stem().string());
    }
    // Directory order is unspecified, so sorting keeps the table stable. The order is by
    // character: "Level-1-10" comes before "Level-1-2".
    std::sort(names.begin(), names.end());
    return names;
}

bool LevelCheck::RestartIntended(const std::string& levelPath) {
    bool found = false;
    const std::string text = ReadText(levelPath, found);
    // The text may stand anywhere in the file. An unreadable file gives no match, so dead ends
    // then count as problems.
    return text.find("# solver: restart intended") != std::string::npos;
}

// For 21 s: 31.5 / 5 is 6.3, rounded up to 7, so 35 s. For 20 s the quotient is exactly 6, and the
// 1e-9 keeps a rounding error from lifting it to 7. No measured time gives -1.
int LevelCheck::SuggestedLimit(double seconds) {
    if (seconds <= 0.0) return -1;
    // Never below kLeastLimit: a person first has to read a new board, and a
    // two-second walk would otherwise give 5 s (1-1).
    return std::max(kLeastLimit, static_cast<int>(std::ceil(seconds * 1.5 / 5.0 - 1e-9)) * 5);
}

// Finds the world's list in the canvas prefab's text and takes the entry at `level`, counted from
// 1. A missing file, field, bracket or entry gives -1, which callers treat as no limit.
int LevelCheck::HardcoreLimit(const std::string& assets, int world, int level) {
    if (world < 1 || world > 4 || level < 1 || level > 20) return -1;
    bool found = false;
    const std::string text = ReadText(assets + "/prefabs/GameCanvas.prefab", found);
    if (!found) return -1;
    const std::string field = "Map" + std::to_string(world) + "Time";
    // The field's own line: only blanks before the name, and not a longer
    // name; a mention in the prefab's comments does not count.
    const auto isFieldLine = [&](std::size_t at) {
        // A letter or digit right after the match means a longer name, as in "Map1TimeScale". The
        // cast is needed because std::isalnum is undefined for negative char values.
        if (at + field.size() < text.size() &&
            std::isalnum(static_cast<unsigned char>(text[at + field.size()])))
            return false;
        // Walks back to the line's start; a "#" or any other non-blank on the way rejects the
        // match.
        for (std::size_t i = at; i > 0 && text[i - 1] != '\n'; --i)
            if (text[i - 1] != ' ' && text[i - 1] != '\t') return false;
        return true;
    };
    std::size_t at = text.find(field);
    while (at != std::string::npos && !isFieldLine(at))
        at = text.find(field, at + 1);
    if (at == std::string::npos) return -1;
    const std::size_t open = text.find('[', at), close = text.find(']', at);
    if (open == std::string::npos || close == std::string::npos || close < open) return -1;
    std::string list = text.substr(open + 1, close - open - 1);
    // With the commas blanked, stream extraction splits the list: "30, 45, 60" at level 2 gives
    // 45.
    std::replace(list.begin(), list.end(), ',', ' ');
    std::istringstream in(list);
    int value = 0;
    // Reading ends at the first entry that is not a whole number, so levels behind it get -1. A
    // listed 0 also means no limit.
    for (int i = 1; in >> value; ++i) {
        if (i == level) return value > 0 ? value : -1;
    }
    return -1;
}

// Returns early where the later steps would have nothing to work on; otherwise it carries on after
// a problem, so one report can list several.
LevelReport LevelCheck::Check(const LevelCheckOptions& options, const std::string& level) {
    LevelReport r;
    LevelRun run(options.assets);
    const std::string path = run.LevelPath(level);
    // `level` may be a name or a path; the bare stem serves for the report, the world and level
    // numbers and the replay's file name.
    r.level = fs::path(path).stem().string();
    int worldNum = 1, levelNum = 0;
    LevelRun::WorldAndLevel(r.level, worldNum, levelNum);
    if (r.level == kFormatSample) {
        // The format's example in the levels README; it is built of the
        // test prefabs, whose components only the engine's tests register.
        r.exempt = true;
        r.notes.push_back("the level format's sample (test prefabs): exempt");
        return r;
    }
    if (!run.Open(level)) {
        r.problems.push_back("does not load: " + run.error());
        return r;
    }
    // Load messages are problems, but they do not stop the remaining checks.
    r.loaded = true;
    for (const std::string& message : run.loadMessages())
        r.problems.push_back("loads with a " + message);

    Controller* hero = run.hero();
    if (!hero && levelNum == 0) {
        r.exempt = true;
        r.notes.push_back("a test board without a hero: exempt from everything but loading");
        return r;
    }
    if (!hero) {
        r.problems.push_back("has no hero");
        return r;
    }
    // Taken before StartPlay moves the hero, since the entry step is judged by the difference.
    const ew::Vector3 start = hero->transform().position();
    const bool started = run.StartPlay();
    const ew::Vector3 entered = hero->transform().position();
    // Compared in whole cells: a hero starting at x 4, z 7 must now stand at x 4, z 6.
    if (!started || std::lround(entered.z) != std::lround(start.z) - 1 ||
        std::lround(entered.x) != std::lround(start.x)) {
        r.problems.push_back("no ground for the entry step at (" + std::to_string(std::lround(start.x)) +
                             ", " + std::to_string(std::lround(start.z) - 1) +
                             "): play does not begin there");
        return r;
    }

    PuzzleBoard board = PuzzleBoard::FromWorld(run.world());
    for (const std::string& note : board.notes())
        r.notes.push_back(note);
    r.hasFinish = !board.finishes.empty();
    if (!r.hasFinish && levelNum == 0) {
        r.exempt = true;
        r.notes.push_back(
            "a test board without a finish: exempt from the death volume, the solve and the replay");
        return r;
    }
    if (!r.hasFinish) r.problems.push_back("has no finish cell");
    CheckDeathVolume(board, r);

    // A copy, because the restart flag belongs to this level and the caller's options serve for
    // others too.
    SolveOptions solveOptions = options.solve;
    solveOptions.restartIntended = RestartIntended(path);
    const PuzzleState startState = PuzzleState::FromWorld(run.world(), board);
    r.solve = PuzzleSolver(board).Solve(startState, solveOptions);
    const std::string explored = std::to_string(r.solve.states) + " states";
    if (!r.solve.solved) {
        // A complete search proves that there is no solution; a stopped one only says that none
        // was found within the bounds.
        r.problems.push_back(r.solve.complete
                                 ? "unsolvable: no finish can be reached (" + explored + " explored)"
                                 : "no solution within the solver's bounds (" + explored + ", stopped by " +
                                       r.solve.stoppedBy + ")");
    }
    if (r.solve.softLock)
        r.problems.push_back("soft-lock: " + std::to_string(r.solve.deadEnds) +
                             " reachable states cannot reach the finish any more, the nearest " +
                             Route(r.solve.deadEndRoute) +
                             " (add \"# solver: restart intended\" if that is the puzzle)");
    CheckPickups(board, r.level, r);

    const std::string replayPath = options.replays + "/" + r.level + ".replay";
    bool haveReplay = false;
    const std::string script = ReadText(replayPath, haveReplay);
    // A missing replay is a problem even when playing is switched off. Without a played replay,
    // replaySeconds stays -1 and the margin check below is skipped.
    if (!haveReplay) {
        r.problems.push_back("no recorded replay " + replayPath + " (emberwick-solver solve " + r.level +
                             " --write-replay writes one)");
    } else if (options.playReplay) {
        const ReplayPlay play = ReplayMaker::Play(options.assets, level, script, replayPath);
        if (play.finished) {
            r.replaySeconds = play.seconds;
        } else {
            r.problems.push_back("the recorded replay " + r.level +
                                 ".replay does not reach the finish: " + play.problem);
        }
    }

    r.hardcoreLimit = HardcoreLimit(options.assets, worldNum, levelNum);
    // A 24 s replay needs at least 30 s, so a limit of 30 passes. At 25 s the need is 31.25, so 30
    // fails and 40 is suggested; the suggestion's factor of 1.5 always clears this margin.
    if (r.hardcoreLimit > 0 && r.replaySeconds > 0.0 && r.hardcoreLimit < r.replaySeconds * 1.25) {
        char text[200];
        std::snprintf(
            text, sizeof text,
            "the hardcore limit of %d s leaves too little margin over the recorded solution's %.1f s "
            "(at least 1.25 times; %d s suggested)",
            r.hardcoreLimit, r.replaySeconds, SuggestedLimit(r.replaySeconds));
        r.problems.push_back(text);
    }
    return r;
}

std::string LevelCheck::Table(const std::vector<LevelReport>& reports) {
    std::ostringstream out;
    char line[256];
    // The column widths here must match those of the row format below, or the headings drift off
    // their figures.
    std::snprintf(line, sizeof line, "%-22s %6s %6s %9s %9s %6s %9s %8s %9s %s\n", "level", "moves", "cells",
                  "states", "dead-ends", "lock", "replay-s", "limit-s", "solve-ms", "result");
    out << line;
    for (const LevelReport& r : reports) {
        const SolveResult& s = r.solve;
        const std::string moves = s.solved ? std::to_string(s.moves.size()) : "-";
        const std::string cells = s.solved ? std::to_string(s.cells) : "-";
        // A trailing "+" marks a search that stopped early, so the count is a lower bound.
        const std::string states =
            r.exempt || !r.loaded ? "-" : std::to_string(s.states) + (s.complete ? "" : "+");
        const std::string dead = r.exempt || !r.loaded ? "-" : std::to_string(s.deadEnds);
        const std::string lock = r.exempt || !r.loaded ? "-" : (s.softLock ? "yes" : "no");
        char replay[32] = "-";
        if (r.replaySeconds > 0.0) std::snprintf(replay, sizeof replay, "%.1f", r.replaySeconds);
        std::string limit = r.hardcoreLimit > 0 ? std::to_string(r.hardcoreLimit) : "-";
        // Parentheses mark a suggestion in place of a missing limit: a 21 s replay shows "(35)".
        if (r.hardcoreLimit <= 0 && r.replaySeconds > 0.0) {
            // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict)
            // about "literal" + std::string.
            limit.assign(1, '(');
            limit += std::to_string(SuggestedLimit(r.replaySeconds));
            limit += ')';
        }
        char ms[32] = "-";
        if (!r.exempt && r.loaded) std::snprintf(ms, sizeof ms, "%.0f", s.seconds * 1000.0);
        // The exempt flag is tested first, so it decides the word shown whatever the problem list
        // holds.
        const std::string result =
            r.exempt ? "exempt" : (r.ok() ? "ok" : std::to_string(r.problems.size()) + " problem(s)");
        std::snprintf(line, sizeof line, "%-22s %6s %6s %9s %9s %6s %9s %8s %9s %s\n", r.level.c_str(),
                      moves.c_str(), cells.c_str(), states.c_str(), dead.c_str(), lock.c_str(), replay,
                      limit.c_str(), ms, result.c_str());
        out << line;
    }
    return out.str();
}
