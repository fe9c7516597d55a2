// What one hint costs: the solver started from the live level under the
// canvas, as the display's what-next button asks it (HintSearch::Find: the
// board and state read from the scene, then the search to the first
// shortest solution). On Level-1-19, the largest state space of world 1, from
// its start, and on Level-1-1, the smallest, for scale. Counters: the states
// the search took and the heap allocations per hint.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/AllocationCounter.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "game/GameManager.h"
#include "main/GameStart.h"
#include "solver/HintSearch.h"

namespace {

void BM_Hint(benchmark::State& state, const char* level) {
    ew::PreferenceStore prefs;
    ew::SetPrefs(&prefs);
    ew::Input::Reset();
    {
        ew::World world;
        ew::NullRenderDevice device;
        world.System<ew::InputSystem>();
        world.System<ew::RenderSystem>().SetDevice(&device);
        auto start = std::make_unique<GameStart>(world, EW_SOURCE_DIR "/assets");
        bool ok = start->canvas() && start->OpenLevel(level);
        for (long long f = 1; f <= 240 && ok; ++f) {
            world.Frame(1.0 / 60.0);
            start->AfterFrame(f);
        }
        HintAnswer first = HintSearch::Find(world);
        if (!ok || first.kind != HintKind::Move) {
            state.SkipWithError("the level did not start, or gave no hint from its start");
        } else {
            const long before = ew::bench::Allocations();
            long hints = 0;
            for (auto _ : state) {
                HintAnswer a = HintSearch::Find(world);
                benchmark::DoNotOptimize(a);
                ++hints;
            }
            state.counters["states"] = static_cast<double>(first.states);
            state.counters["allocs/hint"] =
                benchmark::Counter(static_cast<double>(ew::bench::Allocations() - before) / double(hints));
        }
        start.reset();
        world.DestroyAll();
    }
    ew::SetPrefs(nullptr);
    ew::Input::Reset();
}

}  // namespace

BENCHMARK_CAPTURE(BM_Hint, Level_1_19, "Level-1-19")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Hint, Level_1_1, "Level-1-1")->Unit(benchmark::kMillisecond);
