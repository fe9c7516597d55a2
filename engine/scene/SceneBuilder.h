#pragma once
// SceneBuilder: turns a SceneDocument into objects of a world. Prefab
// instances are copied from the PrefabLibrary, components are made through
// the ComponentRegistry and filled through their field tables, and once every
// object of the file exists, references (@id, @id/Child/Path) are pointed at
// them: a Ref<GameObject> or Ref<Transform> field gets the object or its
// transform, any other Ref<T> the object's component of type T.
//
// The builder does not undo anything: a failed build leaves a half-made tree
// behind. The loaders therefore build into a staging asset world that they
// throw away on failure (see SceneLoader), so a play world never sees it.
// A scene may make at most kMaxObjects objects, counting every part of the
// prefabs it places, so a small file of large prefabs cannot fill the memory.
// Bad input: returns the first problem as "file:line: problem" (not logged).

#include <map>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneDocument.h"
#include "engine/scene/SceneValues.h"

namespace ew {

class PrefabLibrary;

class SceneBuilder {
public:
    static constexpr int kMaxObjects = 50000;

    SceneBuilder(const ComponentRegistry& registry, PrefabLibrary* prefabs)
        : registry_(registry), prefabs_(prefabs) {}

    // Builds every root of `doc` into `world` under `parent` (may be null);
    // the made roots are appended to `roots`.
    std::string Build(const SceneDocument& doc, World& world, Transform* parent,
                      std::vector<GameObject*>& roots);
    // The objects the file gave an id (@name), after a successful Build.
    const std::map<std::string, GameObject*, std::less<>>& ids() const { return ids_; }

private:
    bool Make(const SceneNode& node, Transform* parent, GameObject*& made);
    bool Apply(const SceneNode& node, GameObject& object);
    bool SetField(const SceneFieldSet& set, GameObject& object);
    bool Resolve();
    bool Fail(int line, const std::string& problem);
    bool CountObjects(int line, int more);

    const ComponentRegistry& registry_;
    PrefabLibrary* prefabs_;
    World* world_ = nullptr;
    std::string file_;
    std::string error_;
    std::map<std::string, GameObject*, std::less<>> ids_;
    std::vector<GameObject*> roots_;
    std::vector<PendingReference> pending_;
    int objects_ = 0;
};

}  // namespace ew
