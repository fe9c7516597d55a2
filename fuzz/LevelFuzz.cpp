// Fuzz target: a scene or level as the game loads it. The text is parsed and
// built off-stage with every game component and the real prefabs; what
// passes is put into a world that then runs a few frames, so a value the
// loader let through cannot crash the game later either.
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneLoader.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/GameAssets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ew::fuzz::GameAssets& assets = ew::fuzz::GameAssets::Shared();
    ew::World world;
    world.System<ew::InputSystem>();
    ew::SceneLoader loader(assets.registry, assets.prefabs);
    const ew::SceneLoadResult result = loader.LoadText(world, ew::fuzz::Text(data, size), "fuzz.level");
    FUZZ_CHECK(result.ok || result.error.rfind("fuzz.level:", 0) == 0);
    if (result.ok) {
        for (int frame = 0; frame < 4; ++frame)
            world.Frame(1.0 / 60.0);
    }
    return 0;
}
