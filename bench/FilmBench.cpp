// One frame of the opening film without a GPU: the player works out every
// actor, the camera, the lamps and the titles at the film's moment, the
// performers pose their models and the frame loop runs; time and heap
// allocations per frame.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/film/FilmPlayer.h"
#include "engine/render/ModelLibrary.h"

namespace {

void BM_FilmFrame(benchmark::State& state) {
    ew::AssetPaths::SetRoots({EW_SOURCE_DIR "/assets"});
    ew::ModelLibrary::Shared().SetDirectory(EW_SOURCE_DIR "/assets/models");
    if (!ew::AnimationLibrary::Shared().FindClip("Hero.Walk"))
        ew::AnimationLibrary::Shared().LoadDirectory(EW_SOURCE_DIR "/assets/anim");
    ew::World world;
    ew::FilmPlayer& player = world.CreateObject("Video").AddComponent<ew::FilmPlayer>();
    player.Film = "films/opening.film";
    player.localize = [](const std::string& key) { return key; };
    if (!player.Prepare()) {
        state.SkipWithError("the opening film does not play");
        return;
    }
    player.Play();
    world.Frame(1.0 / 60.0);
    const long allocationsBefore = ew::bench::Allocations();
    long frames = 0;
    for (auto _ : state) {
        // Round and round the middle of the film, where most actors are on stage.
        if (player.time() > 50.0f) player.Seek(20.0f);
        world.Frame(1.0 / 60.0);
        ++frames;
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(ew::bench::Allocations() - allocationsBefore) / double(frames));
}
BENCHMARK(BM_FilmFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
