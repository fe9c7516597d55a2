/*
 * Explores states in order of rising cost, in slices sized by the caller, and keeps the queue,
 * nodes and outcome between calls. The constructor queues the start; Step then expands queued
 * states and hands their successors to Discover, which adds a node or lowers a known one's cost. A
 * finished state leaving the queue passes control to Finish, which rebuilds the route from parent
 * links. Once the outcome leaves Running, further Step calls change nothing.
 */
#include "solver/PuzzleSearch.h"

#include "solver/PuzzleBoard.h"

namespace {

// Fewest moves first, then fewest cells.
std::uint64_t Cost(std::uint64_t moves, std::uint64_t cells) {
    return (moves << 32) | cells;
}

}  // namespace

PuzzleSearch::PuzzleSearch(const PuzzleBoard& board, const PuzzleState& start, std::size_t maxStates)
    : rules_(board), maxStates_(maxStates) {
    Discover(start, 0, ~std::uint32_t{0}, {});
}

void PuzzleSearch::Discover(const PuzzleState& s, std::uint64_t cost, std::uint32_t parent,
                            const PuzzleMove& move) {
    auto [it, fresh] = ids_.try_emplace(s.Key(), static_cast<std::uint32_t>(nodes_.size()));
    if (fresh) {
        Node node;
        // The map owns the key text, and its elements stay put through a rehash, so this pointer
        // holds while nodes_ reallocates.
        node.key = &it->first;
        node.finished = s.finished;
        nodes_.push_back(node);
    }
    Node& node = nodes_[it->second];
    if (cost < node.cost) {
        node.cost = cost;
        node.parent = parent;
        node.move = move;
        open_.push({cost, it->second});
    }
}

bool PuzzleSearch::Step(std::size_t expansions) {
    for (std::size_t done = 0; outcome_ == SearchOutcome::Running && done < expansions;) {
        if (open_.empty()) {
            outcome_ = SearchOutcome::Exhausted;
            break;
        }
        const auto [cost, id] = open_.top();
        open_.pop();
        // A state queued again at a lower cost leaves its older entry behind; such entries are
        // dropped without using up the slice.
        if (nodes_[id].expanded || cost != nodes_[id].cost) continue;
        nodes_[id].expanded = true;
        ++done;
        if (nodes_[id].finished) {
            Finish(id);
            break;
        }
        if (nodes_.size() >= maxStates_) {
            outcome_ = SearchOutcome::OverBudget;
            break;
        }
        const PuzzleState state = PuzzleState::FromKey(*nodes_[id].key);
        rules_.Moves(state, scratch_);
        const std::uint64_t movesSoFar = cost >> 32;
        const std::uint64_t cellsSoFar = cost & 0xffffffffu;
        for (auto& [move, r] : scratch_) {
            if (r.outcome == MoveOutcome::Died) continue;
            Discover(r.state, Cost(movesSoFar + 1, cellsSoFar + static_cast<std::uint64_t>(r.cells)), id,
                     move);
        }
    }
    return outcome_ != SearchOutcome::Running;
}

void PuzzleSearch::Finish(std::uint32_t id) {
    outcome_ = SearchOutcome::Solved;
    cells_ = static_cast<int>(nodes_[id].cost & 0xffffffffu);
    std::vector<std::uint32_t> chain;
    // The start's parent is all ones, which ends the walk. Its default move is skipped below, so
    // path_ is one longer than moves_.
    for (std::uint32_t at = id; at != ~std::uint32_t{0}; at = nodes_[at].parent)
        chain.push_back(at);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path_.push_back(PuzzleState::FromKey(*nodes_[*it].key));
        if (it != chain.rbegin()) moves_.push_back(nodes_[*it].move);
    }
}
