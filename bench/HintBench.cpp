// What one hint costs: the solver started from the live level under the
// canvas, as the display's what-next button asks it (HintSearch::Find: the
// board and state read from the scene, then the search to the first
// shortest solution). On Level-1-19, the largest state space of world 1, from
// its start, and on smaller ones for scale. Counters: the states
// the search took, the heap allocations per hint, and the frames the
// display spreads it over (one slice of HintSearch::kSlice states a frame;
// the time over the frames is a slice's cost).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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

void BM_Hint(benchmark::State& state, const char* level, bool boardOnly) {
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
        // Until play has begun and the raccoon stands at rest on its first cell.
        HintAnswer first;
        for (long long f = 1;
             f <= 1200 && ok && (first.kind == HintKind::NoBoard || first.kind == HintKind::NotSettled);
             ++f) {
            world.Frame(1.0 / 60.0);
            start->AfterFrame(f);
            if (f >= 120) first = HintSearch::Find(world, HintSearch::kDefaultBudget, boardOnly);
        }
        const bool expected =
            first.kind == HintKind::Move || (!boardOnly && first.kind == HintKind::Unpredictable);
        if (!ok || !expected) {
            const std::string why =
                std::string("no hint from the start: ") + HintSearch::KindName(first.kind);
            state.SkipWithError(why.c_str());
        } else {
            const long before = ew::bench::Allocations();
            long hints = 0;
            for (auto _ : state) {
                HintAnswer a = HintSearch::Find(world, HintSearch::kDefaultBudget, boardOnly);
                benchmark::DoNotOptimize(a);
                ++hints;
            }
            state.counters["states"] = static_cast<double>(first.states);
            // The display runs the search a slice a frame: how many frames a hint takes.
            HintSearch sliced(world, HintSearch::kDefaultBudget, boardOnly);
            int slices = 1;
            while (!sliced.Step(HintSearch::kSlice))
                ++slices;
            state.counters["frames"] = static_cast<double>(slices);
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

// 1-19's snail makes the game's hint say it cannot see ahead there; its board
// alone is the largest search of world 1. 1-11 is the largest without a snail.
BENCHMARK_CAPTURE(BM_Hint, Level_1_19_board, "Level-1-19", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Hint, Level_1_19_asked, "Level-1-19", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Hint, Level_1_11, "Level-1-11", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Hint, Level_1_1, "Level-1-1", false)->Unit(benchmark::kMillisecond);
