// Loading a level: a 20 x 20 board (400 cells from the map) with a handful of
// placed objects, parsed, built off-stage and copied into a play world.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/FieldTable.h"
#include "engine/scene/PrefabLibrary.h"
#include "engine/scene/SceneLoader.h"

namespace {

class BenchCell : public ew::Behaviour {
public:
    int Kind = 0;
    ew::Vector3 Size{1.0f};
    // The names given here are the ones level text uses: "Kind=2" in the legend reaches Kind,
    // while Size is never set there and keeps its 1.
    void DescribeFields(ew::FieldTable& f) override {
        f.Add("Kind", Kind);
        f.Add("Size", Size);
    }
};

class BenchGate : public ew::Behaviour {
public:
    std::vector<ew::Ref<BenchGate>> Partners;
    void DescribeFields(ew::FieldTable& f) override { f.Add("Partners", Partners); }
};

std::string Level400() {
    std::string text = "legend = Cell\nlegend o Cell Kind=2\nmap 0 origin -10 -10\n";
    for (int r = 0; r < 20; ++r) {
        std::string row(20, '=');
        // Row r has its 'o' in column r, so the diagonal gives 20 cells with Kind 2 and leaves 380
        // plain ones.
        row[static_cast<std::size_t>(r)] = 'o';
        text += "    " + row + "\n";
    }
    for (int i = 0; i < 8; ++i) {
        // The gates form a ring: g0 names g1, which is placed on a later line, and g7 wraps to g0
        // since (7 + 1) % 8 is 0. Loading therefore meets references both forward and back.
        text += "place Gate @g" + std::to_string(i) + " " + std::to_string(i) + " 0 12 Partners=[@g" +
                std::to_string((i + 1) % 8) + "]\n";
    }
    return text;
}

void BM_LoadLevel400Cells(benchmark::State& state) {
    // Registry, prefabs and level text are set up once, outside the timed loop. The registered
    // names must match those in the prefab text.
    ew::ComponentRegistry registry;
    registry.Register<BenchCell>("BenchCell");
    registry.Register<BenchGate>("BenchGate");
    ew::PrefabLibrary prefabs(registry);
    prefabs.AddText("Cell",
                    "object Cell\n    component BenchCell\n    object Top\n        position 0 0.5 0\n");
    prefabs.AddText("Gate", "object Gate\n    component BenchGate\n");
    ew::SceneLoader loader(registry, prefabs);
    const std::string text = Level400();
    for (auto _ : state) {
        ew::World world;
        ew::SceneLoadResult result = loader.LoadText(world, text, "bench.level");
        if (!result) state.SkipWithError(result.error.c_str());
        benchmark::DoNotOptimize(result.roots.data());
        // Destroying the objects is kept off the clock.
        state.PauseTiming();
        world.DestroyAll();
        state.ResumeTiming();
    }
    state.counters["cells"] = 400;
}
BENCHMARK(BM_LoadLevel400Cells)->Unit(benchmark::kMillisecond);

}  // namespace
