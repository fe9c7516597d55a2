#pragma once
// GameAssets: the game's component types, prefabs, models and animation
// clips from the repository's assets folder, set up once per fuzz process
// (as GameStart does for the game), for the targets that build scenes.

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/PrefabLibrary.h"

namespace ew::fuzz {

struct GameAssets {
    ComponentRegistry registry;
    PrefabLibrary prefabs{registry};

    static GameAssets& Shared();
};

}  // namespace ew::fuzz
