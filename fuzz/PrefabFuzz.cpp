// Fuzz target: a prefab file (exactly one top-level object), built into a
// library of its own; it may use the game's prefabs from assets/prefabs.
#include "engine/scene/PrefabLibrary.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/GameAssets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ew::fuzz::GameAssets& assets = ew::fuzz::GameAssets::Shared();
    ew::PrefabLibrary prefabs(assets.registry);
    prefabs.SetDirectory(assets.prefabs.directory());
    const ew::SceneLoadResult result = prefabs.AddText("Fuzz", ew::fuzz::Text(data, size), "Fuzz.prefab");
    FUZZ_CHECK(result.ok == prefabs.Contains("Fuzz"));
    return 0;
}
