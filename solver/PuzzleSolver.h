#pragma once
// PuzzleSolver: explores every state of a level that the player can reach
// from a start state, with the moves of PuzzleRules, and finds the shortest
// solution: fewest moves as the player counts them (PuzzleMove), then
// fewest cells walked. It then reports the figures that measure a level:
//
//   moves, cells     the shortest solution's length
//   states           settled states reached (the finish and stuck ones too)
//   deadEnds         reached states, other than finished ones, from which no
//                    finish can be reached any more (a restart is the only
//                    way on); stuck states are among them
//   softLock         some dead end exists, and the level does not say that
//                    a restart is its intended answer
//   deaths           moves that end the attempt (death volumes, a ghost cell
//                    turning solid round the hero); they lead to a restart,
//                    not to a state
//
//   PuzzleSolver solver(board);
//   SolveResult r = solver.Solve(start, {.maxStates = 200000, .maxSeconds = 5});
//   if (r.solved) for (const PuzzleMove& m : r.moves) ...
//
// Bounds: exploration stops at `maxStates` states or after `maxSeconds` of
// the tool's own time (never the game's); then `complete` is false, the
// solution found so far (if any) is still a shortest one, dead ends are not
// counted (the graph is partial) and pick-ups count only over what was
// explored. A start that is already
// finished is solved with no move. With `stopAtSolution` the search ends at
// the first finish it takes from the queue (a shortest one); `complete` is
// false then, with `stoppedBy` "solution".

#include <cstddef>
#include <string>
#include <vector>

#include "solver/PuzzleBoard.h"
#include "solver/PuzzleMove.h"
#include "solver/PuzzleRules.h"
#include "solver/PuzzleState.h"

struct SolveOptions {
    std::size_t maxStates = 2000000;
    double maxSeconds = 60.0;
    // The level says a dead end is meant (a restart is part of the puzzle).
    bool restartIntended = false;
    // Stop at the first (shortest) solution instead of exploring every state:
    // what a hint needs. The figures (dead ends, pick-ups) are then partial.
    bool stopAtSolution = false;
};

struct SolveResult {
    bool solved = false;
    bool complete = false;  // every reachable state was explored
    std::string stoppedBy;  // "states" or "time" when not complete
    std::vector<PuzzleMove> moves;
    std::vector<PuzzleState> path;  // the state after each move (path[0] is the start)
    int cells = 0;
    std::size_t states = 0;
    std::size_t deadEnds = 0;
    std::size_t deaths = 0;
    bool softLock = false;
    // A dead end nearest the start, for the report.
    std::vector<PuzzleMove> deadEndRoute;
    // Per pick-up of the board: some state with it taken can still reach a finish.
    std::vector<bool> pickupReachable;
    double seconds = 0.0;
};

class PuzzleSolver {
public:
    explicit PuzzleSolver(const PuzzleBoard& board) : board_(board), rules_(board) {}

    SolveResult Solve(const PuzzleState& start, const SolveOptions& options = {}) const;
    const PuzzleRules& rules() const { return rules_; }

private:
    const PuzzleBoard& board_;
    PuzzleRules rules_;
};
