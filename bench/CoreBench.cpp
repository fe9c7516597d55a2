// Figures for the engine core: one frame of a busy world, and handle lookups.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Ref.h"
#include "engine/core/Waits.h"
#include "engine/core/World.h"

namespace {

class Ticker : public ew::Behaviour {
public:
    int fixed = 0, frames = 0;
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++frames; }
};

ew::Routine Patrol(int* steps) {
    for (;;) {
        ++*steps;
        co_await ew::WaitFixed{};
    }
}

ew::Routine Blink(int* frames) {
    for (;;) {
        ++*frames;
        co_await ew::WaitFrame{};
    }
}

// 10,000 objects with Update and FixedUpdate, 1,000 routines (half per physics
// step, half per frame); every frame holds exactly one physics step.
void BM_FrameWith10kObjectsAnd1kRoutines(benchmark::State& state) {
    ew::World world;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 10000; ++i)
        tickers.push_back(&world.CreateObject("o").AddComponent<Ticker>());
    int counter = 0;
    for (int i = 0; i < 1000; ++i) {
        tickers[static_cast<std::size_t>(i)]->StartRoutine(i % 2 ? Patrol(&counter) : Blink(&counter));
    }
    world.Frame(0.02);  // starts everything
    const long allocationsBefore = ew::bench::Allocations();
    long frames = 0;
    for (auto _ : state) {
        world.Frame(0.02);
        ++frames;
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(ew::bench::Allocations() - allocationsBefore) / double(frames));
    state.counters["routines"] = static_cast<double>(world.routines().RunningCount());
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_FrameWith10kObjectsAnd1kRoutines)->Unit(benchmark::kMicrosecond);

// Resolving a weak handle is on every hot path that follows a reference.
void BM_RefResolve(benchmark::State& state) {
    ew::Object object;
    ew::Ref<ew::Object> ref(object);
    for (auto _ : state)
        benchmark::DoNotOptimize(ref.get());
}
BENCHMARK(BM_RefResolve);

}  // namespace
