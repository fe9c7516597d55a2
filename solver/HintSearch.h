#pragma once
// HintSearch: the next move of a shortest way to the finish from the level
// as it stands now, for the hint button. It reads the board and the live
// state from the running level (PuzzleBoard, PuzzleState::FromWorld) and
// searches with the solver until the first finish it reaches (a shortest
// one), within a budget of states so a hint costs a bounded time and memory.
// The search runs a slice at a time (Step), so the display spreads it over
// frames; Find runs it to the end at once (tests, tools).
//
//   HintSearch search(world);                    // reads the level now
//   while (!search.Step(HintSearch::kSlice)) {}  // one slice a frame
//   HintAnswer a = search.answer();              // or HintSearch::Find(world)
//   switch (a.kind) {
//       case HintKind::Move: show(a.move, a.toX, a.toZ); break;   // the next move
//       case HintKind::DeadEnd: offerRestart(); break;            // no way on from here
//       ...
//   }
//
// What it answers:
//   Move          the first move of a shortest solution; a walk also gives
//                 the cell it ends on (toX, toZ) and the hero's cell
//   DeadEnd       every state reachable from here was explored and none is
//                 finished: only an undo or a restart helps
//   Finished      the hero is on the finish already
//   Searching     the search has more slices to run
//   NotSettled    a move is under way: ask again once everything is at rest
//   Unpredictable characters walk the board on their own clock (snails):
//                 the solver cannot foresee them, so it gives no move
//                 rather than a wrong one
//   OverBudget    the budget ran out before a finish was found (no level of
//                 the game comes near it from any state)
//   NoBoard       the level has no hero or could not be read
//
// The search never reads the clock: the same level state gives the same
// answer on every device.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "solver/PuzzleMove.h"
#include "solver/PuzzleState.h"

namespace ew {
class World;
}

enum class HintKind { Move, DeadEnd, Finished, Searching, NotSettled, Unpredictable, OverBudget, NoBoard };

struct HintAnswer {
    HintKind kind = HintKind::NoBoard;
    PuzzleMove move;
    int fromX = 0, fromZ = 0;  // the hero's cell
    int toX = 0, toZ = 0;      // where a walk's last step lands
    float heroY = 0.0f;        // the height the hero's feet stand at
    int movesLeft = 0;         // the shortest solution's length from here
    std::size_t states = 0;    // states the search took
    PuzzleState after;         // the state the move leads to, as the solver sees it
    // The colour of the firefly carried after the move (black: none). A
    // state's carried index points into its own board's palette, which
    // another reading of the board may order differently.
    ew::Color carriedAfter = ew::Color::Black();
};

class PuzzleBoard;
class PuzzleSearch;

class HintSearch {
public:
    // Enough for every state space of world 1 from any of its states (the
    // largest, 1-19, has about 11 thousand from its start).
    static constexpr std::size_t kDefaultBudget = 120000;
    // States taken from the queue per slice: about a millisecond on a desktop.
    static constexpr std::size_t kSlice = 150;

    // `boardOnly` searches the board as if its characters were not there:
    // for the tools and the benchmark (what a hint would cost on a snail
    // level), never for a player.
    explicit HintSearch(ew::World& world, std::size_t maxStates = kDefaultBudget, bool boardOnly = false);
    ~HintSearch();
    HintSearch(const HintSearch&) = delete;
    HintSearch& operator=(const HintSearch&) = delete;

    // Runs one slice; true once answer() is final.
    bool Step(std::size_t expansions = kSlice);
    const HintAnswer& answer() const { return answer_; }

    static HintAnswer Find(ew::World& world, std::size_t maxStates = kDefaultBudget, bool boardOnly = false);
    static const char* KindName(HintKind kind);

private:
    std::unique_ptr<PuzzleBoard> board_;
    std::unique_ptr<PuzzleSearch> search_;
    PuzzleState now_;
    HintAnswer answer_;
};
