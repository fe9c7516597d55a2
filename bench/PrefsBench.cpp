#include <benchmark/benchmark.h>

#include <string>

#include "engine/prefs/PreferenceDocument.h"
#include "engine/prefs/PreferenceStore.h"

namespace {

ew::PreferenceEntries MixedEntries(int count) {
    ew::PreferenceEntries entries;
    for (int i = 0; i < count; ++i) {
        std::string key = "Map" + std::to_string(i / 10) + "_" + std::to_string(i % 10);
        switch (i % 3) {
            case 0:
                entries.emplace(key, static_cast<std::int32_t>(i));
                break;
            case 1:
                entries.emplace(key, static_cast<float>(i) / 7.0f);
                break;
            default:
                entries.emplace(key, "value " + std::to_string(i));
                break;
        }
    }
    return entries;
}

}  // namespace

// Building the document is the part of a save that runs on the main thread
// before the disk is touched; a save happens in any frame that changed a value.
static void BM_PrefsEncode(benchmark::State& state) {
    const ew::PreferenceEntries entries = MixedEntries(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ew::PreferenceDocument::Encode(entries));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PrefsEncode)->Arg(100)->Arg(1000);

static void BM_PrefsDecode(benchmark::State& state) {
    const std::string text = ew::PreferenceDocument::Encode(MixedEntries(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(ew::PreferenceDocument::Decode(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PrefsDecode)->Arg(100)->Arg(1000);

// What every frame pays when nothing changed: game code re-setting a value it
// already holds, then the frame loop's flush.
static void BM_PrefsUnchangedSetAndFlush(benchmark::State& state) {
    ew::PreferenceStore store;
    store.SetFloat("Music", 0.5f);
    for (auto _ : state) {
        store.SetFloat("Music", 0.5f);
        benchmark::DoNotOptimize(store.FlushIfDirty());
    }
}
BENCHMARK(BM_PrefsUnchangedSetAndFlush);
