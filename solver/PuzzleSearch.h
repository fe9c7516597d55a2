#pragma once
// PuzzleSearch: the search for a shortest solution from one state, made to
// run a little at a time, so a hint spreads its work over several frames and
// no frame waits for it. It is the solver's search (fewest moves, then
// fewest cells; Dijkstra over settled states, PuzzleRules' moves) stopped at
// the first finish it takes from the queue, which is a shortest one.
//
//   PuzzleSearch search(board, now, 120000);
//   while (!search.Step(300)) { /* next frame */ }
//   if (search.outcome() == SearchOutcome::Solved) next = search.moves().front();
//
// Outcomes: Solved (moves() and path() hold the way, path()[0] the start),
// Exhausted (every state reachable from the start was taken and none is
// finished: a dead end), OverBudget (more than `maxStates` states were met
// before a finish). The board must outlive the search and not change.
// A start that is already finished is solved with no move.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "solver/PuzzleMove.h"
#include "solver/PuzzleRules.h"
#include "solver/PuzzleState.h"

class PuzzleBoard;

enum class SearchOutcome { Running, Solved, Exhausted, OverBudget };

class PuzzleSearch {
public:
    PuzzleSearch(const PuzzleBoard& board, const PuzzleState& start, std::size_t maxStates);

    // Takes up to `expansions` states from the queue; true once the search is over.
    bool Step(std::size_t expansions);
    SearchOutcome outcome() const { return outcome_; }
    std::size_t states() const { return nodes_.size(); }
    const std::vector<PuzzleMove>& moves() const { return moves_; }
    const std::vector<PuzzleState>& path() const { return path_; }
    int cells() const { return cells_; }

private:
    struct Node {
        const std::string* key = nullptr;
        std::uint64_t cost = ~std::uint64_t{0};
        std::uint32_t parent = ~std::uint32_t{0};
        PuzzleMove move;
        bool expanded = false;
        bool finished = false;
    };
    using Entry = std::pair<std::uint64_t, std::uint32_t>;

    void Discover(const PuzzleState& s, std::uint64_t cost, std::uint32_t parent, const PuzzleMove& move);
    void Finish(std::uint32_t id);

    PuzzleRules rules_;
    std::size_t maxStates_;
    std::unordered_map<std::string, std::uint32_t> ids_;
    std::vector<Node> nodes_;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open_;
    std::vector<std::pair<PuzzleMove, MoveResult>> scratch_;
    SearchOutcome outcome_ = SearchOutcome::Running;
    std::vector<PuzzleMove> moves_;
    std::vector<PuzzleState> path_;
    int cells_ = 0;
};
