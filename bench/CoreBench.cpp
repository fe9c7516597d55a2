#include <benchmark/benchmark.h>

#include "engine/core/Ref.h"

// Resolving a weak handle is on every hot path that follows a reference.
static void BM_RefResolve(benchmark::State& state) {
    ew::Object object;
    ew::Ref<ew::Object> ref(object);
    for (auto _ : state) benchmark::DoNotOptimize(ref.get());
}
BENCHMARK(BM_RefResolve);
