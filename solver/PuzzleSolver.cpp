/*
 * Solves a board in one blocking call and also judges the states around the solution. A forward
 * pass expands states by rising cost and records each move between two different states as an
 * edge. A backward pass then follows those edges from the finished states to mark which states can
 * still reach a finish. The marks decide which pick-ups fit into a solution and, if the forward
 * pass ran to its end, which states are dead ends. Routes are rebuilt last from parent links.
 */
#include "solver/PuzzleSolver.h"

#include <chrono>
#include <cstdint>
#include <limits>
#include <queue>
#include <unordered_map>
#include <utility>

namespace {

// Fewest moves first, then fewest cells.
std::uint64_t Cost(std::uint64_t moves, std::uint64_t cells) {
    // Moves fill the high 32 bits, so one integer comparison orders both: 3 moves with 9 cells
    // sort before 4 moves with 1 cell. This holds as long as the cells stay below 2^32 and never
    // carry into the moves.
    return (moves << 32) | cells;
}

// One discovered state. Its index in the node vector serves as its id in the edges, the queue and
// the parent links; the largest parent value means it has none.
struct Node {
    const std::string* key = nullptr;
    std::uint64_t cost = std::numeric_limits<std::uint64_t>::max();
    std::uint32_t parent = std::numeric_limits<std::uint32_t>::max();
    PuzzleMove move;
    std::uint64_t taken = 0;  // pick-ups taken, one bit each (the first 64)
    bool expanded = false;
    bool finished = false;
};

}  // namespace

SolveResult PuzzleSolver::Solve(const PuzzleState& start, const SolveOptions& options) const {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point began = Clock::now();
    SolveResult result;
    result.pickupReachable.assign(board_.pickups.size(), false);

    std::unordered_map<std::string, std::uint32_t> ids;
    std::vector<Node> nodes;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;  // (from, to)
    using Entry = std::pair<std::uint64_t, std::uint32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;

    const auto takenMask = [](const PuzzleState& s) {
        std::uint64_t mask = 0;
        for (std::size_t i = 0; i < s.taken.size() && i < 64; ++i)
            mask |= s.taken[i] ? (std::uint64_t{1} << i) : 0;
        return mask;
    };
    const auto discover = [&](const PuzzleState& s, std::uint64_t cost, std::uint32_t parent,
                              const PuzzleMove& move) -> std::uint32_t {
        auto [it, fresh] = ids.try_emplace(s.Key(), static_cast<std::uint32_t>(nodes.size()));
        if (fresh) {
            Node node;
            // Points into the map's own key, which a rehash does not move, so the text is stored
            // once.
            node.key = &it->first;
            node.taken = takenMask(s);
            node.finished = s.finished;
            nodes.push_back(node);
        }
        // Looked up after the push, because growing the vector would invalidate an earlier
        // reference. A new node starts at the maximum cost, so its first arrival takes this branch
        // and queues it.
        Node& node = nodes[it->second];
        if (cost < node.cost) {
            node.cost = cost;
            node.parent = parent;
            node.move = move;
            open.push({cost, it->second});
        }
        return it->second;
    };

    discover(start, 0, std::numeric_limits<std::uint32_t>::max(), {});
    std::uint32_t best = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::pair<PuzzleMove, MoveResult>> moves;
    std::size_t expandedCount = 0;
    result.complete = true;
    while (!open.empty()) {
        const auto [cost, id] = open.top();
        open.pop();
        // The queue cannot lower an entry in place. A cheaper route adds a second entry, and the
        // older one is recognised here by its outdated cost.
        if (nodes[id].expanded || cost != nodes[id].cost) continue;
        nodes[id].expanded = true;
        if (nodes[id].finished) {
            if (best == std::numeric_limits<std::uint32_t>::max()) best = id;
            // Dijkstra pops states in order of cost: the first finish is a shortest one.
            if (options.stopAtSolution) {
                result.complete = false;
                result.stoppedBy = "solution";
                break;
            }
            // Finished states are not expanded, so no route continues through a finish.
            continue;
        }
        if (nodes.size() >= options.maxStates) {
            result.complete = false;
            result.stoppedBy = "states";
            break;
        }
        // The clock is read once per 256 expansions, so a run can pass maxSeconds by up to that
        // much work.
        if ((++expandedCount & 255) == 0 &&
            std::chrono::duration<double>(Clock::now() - began).count() > options.maxSeconds) {
            result.complete = false;
            result.stoppedBy = "time";
            break;
        }
        // Rebuilt as a separate value, since discover may reallocate the nodes inside the loop
        // below.
        const PuzzleState state = PuzzleState::FromKey(*nodes[id].key);
        rules_.Moves(state, moves);
        const std::uint64_t movesSoFar = cost >> 32;
        const std::uint64_t cellsSoFar = cost & 0xffffffffu;
        for (auto& [move, r] : moves) {
            if (r.outcome == MoveOutcome::Died) {
                ++result.deaths;
                continue;
            }
            const std::uint32_t to = discover(
                r.state, Cost(movesSoFar + 1, cellsSoFar + static_cast<std::uint64_t>(r.cells)), id, move);
            // A move that leaves the state unchanged adds nothing to reachability. Edges are kept
            // even when they do not improve the cost, as the backward pass needs every way into a
            // state.
            if (to != id) edges.emplace_back(id, to);
        }
    }
    result.states = nodes.size();

    // Which states can still reach a finish: walk the moves backwards from the finished ones.
    std::vector<std::uint32_t> offsets(nodes.size() + 1, 0);
    // Counts the incoming edges, then sums them so that state t's predecessors occupy
    // back[offsets[t]] up to, but not including, back[offsets[t + 1]]. With three states and the
    // edges 0 to 2 and 1 to 2, offsets becomes 0, 0, 0, 2.
    for (const auto& [from, to] : edges)
        ++offsets[to + 1];
    for (std::size_t i = 1; i < offsets.size(); ++i)
        offsets[i] += offsets[i - 1];
    std::vector<std::uint32_t> back(edges.size());
    {
        // A separate copy serves as the write positions, leaving offsets intact for the lookups
        // below.
        std::vector<std::uint32_t> fill(offsets.begin(), offsets.end() - 1);
        for (const auto& [from, to] : edges)
            back[fill[to]++] = from;
    }
    std::vector<std::uint8_t> reaches(nodes.size(), 0);
    std::vector<std::uint32_t> queue;
    for (std::uint32_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].finished) {
            reaches[i] = 1;
            queue.push_back(i);
        }
    }
    // The vector grows while it is read by index. Marking a state before it is queued means it
    // enters only once, so cycles end.
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const std::uint32_t to = queue[q];
        for (std::uint32_t e = offsets[to]; e < offsets[to + 1]; ++e) {
            if (!reaches[back[e]]) {
                reaches[back[e]] = 1;
                queue.push_back(back[e]);
            }
        }
    }
    std::uint32_t nearestDeadEnd = std::numeric_limits<std::uint32_t>::max();
    for (std::uint32_t i = 0; i < nodes.size(); ++i) {
        if (reaches[i]) {
            // A pick-up counts when some state holding it can still finish; merely being able to
            // take it is not enough.
            for (std::size_t k = 0; k < result.pickupReachable.size() && k < 64; ++k)
                if (nodes[i].taken & (std::uint64_t{1} << k)) result.pickupReachable[k] = true;
            continue;
        }
        // Past a bound the graph is partial: nothing is known to be a dead end.
        if (!result.complete) continue;
        ++result.deadEnds;
        // The strict comparison keeps the lowest id among dead ends of equal cost.
        if (nearestDeadEnd == std::numeric_limits<std::uint32_t>::max() ||
            nodes[i].cost < nodes[nearestDeadEnd].cost)
            nearestDeadEnd = i;
    }
    // Stays false after a run cut short, because dead ends are counted only on a complete graph.
    result.softLock = result.deadEnds > 0 && !options.restartIntended;

    const auto route = [&](std::uint32_t id, std::vector<PuzzleMove>* movesOut,
                           std::vector<PuzzleState>* statesOut) {
        std::vector<std::uint32_t> chain;
        for (std::uint32_t at = id; at != std::numeric_limits<std::uint32_t>::max(); at = nodes[at].parent)
            chain.push_back(at);
        // The chain runs from goal to start, so it is read in reverse. The start has a state but
        // no move leading to it.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (statesOut) statesOut->push_back(PuzzleState::FromKey(*nodes[*it].key));
            if (movesOut && it != chain.rbegin()) movesOut->push_back(nodes[*it].move);
        }
    };
    if (best != std::numeric_limits<std::uint32_t>::max()) {
        result.solved = true;
        result.cells = static_cast<int>(nodes[best].cost & 0xffffffffu);
        route(best, &result.moves, &result.path);
    }
    if (nearestDeadEnd != std::numeric_limits<std::uint32_t>::max())
        route(nearestDeadEnd, &result.deadEndRoute, nullptr);
    result.seconds = std::chrono::duration<double>(Clock::now() - began).count();
    return result;
}
