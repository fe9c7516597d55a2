#pragma once
// PrefabLibrary: the templates (prefabs) that scenes and levels instantiate,
// kept in an asset world (World::Kind::Assets) so they never wake or update.
// A prefab is a file <directory>/<Name>.prefab in the scene format holding
// exactly one top-level object (with its children); it is read the first time
// a scene asks for it and kept from then on. Prefabs may use other prefabs.
//
//   PrefabLibrary prefabs(registry);
//   prefabs.SetDirectory("assets/prefabs");
//   std::string error;
//   const GameObject* gate = prefabs.Get("Gate", error);
//
// Tests and tools can add prefabs from text (AddText). Bad input: a missing or
// broken prefab file, a file with no or several top-level objects, or a prefab
// that uses itself gives nullptr and an error naming the file and line; a
// failed prefab is not kept, so a fixed file loads on the next attempt.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoadResult.h"

namespace ew {

class PrefabLibrary {
public:
    explicit PrefabLibrary(const ComponentRegistry& registry) : registry_(registry) {}

    void SetDirectory(std::string directory) { directory_ = std::move(directory); }
    const std::string& directory() const { return directory_; }

    // Adds a prefab named `name` from scene text. A name already in the
    // library is an error (the first one stays).
    SceneLoadResult AddText(std::string_view name, std::string_view text, std::string_view fileName = {});
    // The template, loading <directory>/<name>.prefab on first use.
    const GameObject* Get(std::string_view name, std::string& error);
    bool Contains(std::string_view name) const { return prefabs_.count(name) > 0; }
    std::size_t size() const { return prefabs_.size(); }

    World& world() { return world_; }
    const ComponentRegistry& registry() const { return registry_; }

private:
    std::string Add(std::string_view name, std::string_view text, std::string_view fileName);

    const ComponentRegistry& registry_;
    std::string directory_ = "assets/prefabs";
    World world_{World::Kind::Assets};
    std::map<std::string, Ref<GameObject>, std::less<>> prefabs_;
    std::vector<std::string> loading_;  // prefabs being read, to catch one that uses itself
};

}  // namespace ew
