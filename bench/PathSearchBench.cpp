// Figures for the board's path search: the game's search against the plain
// one it must agree with (tests/characters/LiteralPathSearch.h), on the same
// boards of 100 and 400 cells, with heap allocations per search.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/AllocationCounter.h"
#include "characters/PathNode.h"
#include "tests/characters/LiteralPathSearch.h"
#include "tests/characters/RandomBoards.h"

namespace {

// 64 boards of side x side with a few holes, gates and characters; every
// search goes from one corner region to the far one, the long searches the
// characters make across a platform.
std::vector<RandomBoard> Boards(int side) {
    std::mt19937 rng(static_cast<unsigned>(side));
    std::vector<RandomBoard> boards;
    while (boards.size() < 64) {
        RandomBoard b = MakeRandomBoard(rng, side, side, 0.1);
        if (b.field.size() < 2) continue;
        b.start = b.field.front();
        b.goal = b.field.back();
        for (const CellCoord& c : b.field) {
            if (c.x + c.z < b.start.x + b.start.z) b.start = c;
            if (c.x + c.z > b.goal.x + b.goal.z) b.goal = c;
        }
        b.characters.clear();
        boards.push_back(std::move(b));
    }
    return boards;
}

template <bool kFast>
void Search(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::vector<RandomBoard> boards = Boards(side);
    std::size_t i = 0;
    // Warm the search's memory, then count what the measured searches allocate.
    for (const RandomBoard& b : boards)
        benchmark::DoNotOptimize(PathNode::FindPath(b.field, &b.gates, b.start, b.goal, &b.characters));
    const long before = ew::bench::Allocations();
    long searches = 0;
    for (auto _ : state) {
        const RandomBoard& b = boards[i++ % boards.size()];
        if constexpr (kFast) {
            benchmark::DoNotOptimize(PathNode::FindPath(b.field, &b.gates, b.start, b.goal, &b.characters));
        } else {
            benchmark::DoNotOptimize(literal::FindPath(b.field, &b.gates, b.start, b.goal, &b.characters));
        }
        ++searches;
    }
    state.counters["cells"] = side * side;
    state.counters["allocs/search"] = benchmark::Counter(
        static_cast<double>(ew::bench::Allocations() - before) / double(searches ? searches : 1));
}

void BM_PathSearch(benchmark::State& state) {
    Search<true>(state);
}
void BM_PathSearchPlain(benchmark::State& state) {
    Search<false>(state);
}

BENCHMARK(BM_PathSearch)->Arg(10)->Arg(20);
BENCHMARK(BM_PathSearchPlain)->Arg(10)->Arg(20);

}  // namespace
