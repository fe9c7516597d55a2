#pragma once
// SceneLoader: loads a scene, level or prefab-using file into a play world.
//
//   SceneLoader loader(registry, prefabs);
//   SceneLoadResult result = loader.LoadFile(world, "assets/levels/Level-1-1.level");
//   SceneLoadResult result = loader.LoadText(world, text, "inline.level");
//
// A load first builds the whole file off-stage (Prepare): parsing, prefabs,
// component types, fields, values and references are all checked there. Only
// a file that passed every check is copied into the world (Commit), so a
// failed load leaves the world exactly as it was. The objects of the file are
// added next to whatever the world already holds; unloading the previous
// scene is the SceneManager's job.
//
// A level file (a name ending in ".level") also gets what the registry asks
// for under every board (ComponentRegistry::SetBelowBoard: the game's death
// volume), so no level can forget it; one that places its own keeps that.
//
// Bad input (any of: malformed line, unknown prefab, map character, component
// type or field, a value of the wrong kind, a reference to an id the file does
// not define or to an object without the wanted component, an unreadable
// file): one error "file:line: problem", logged with Log::Error and returned.

#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/PrefabLibrary.h"
#include "engine/scene/PreparedScene.h"
#include "engine/scene/SceneLoadResult.h"

namespace ew {

class SceneLoader {
public:
    SceneLoader(const ComponentRegistry& registry, PrefabLibrary& prefabs)
        : registry_(registry), prefabs_(prefabs) {}

    // Builds off-stage; returns "" or the (logged) error, and `out` stays empty on failure.
    std::string Prepare(std::string_view text, std::string_view fileName, PreparedScene& out);
    std::string PrepareFile(const std::string& path, PreparedScene& out);

    SceneLoadResult LoadText(World& world, std::string_view text, std::string_view fileName);
    SceneLoadResult LoadFile(World& world, const std::string& path);

private:
    static SceneLoadResult Finish(World& world, PreparedScene& prepared);

    const ComponentRegistry& registry_;
    PrefabLibrary& prefabs_;
};

}  // namespace ew
