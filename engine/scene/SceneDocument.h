#pragma once
// SceneDocument: a parsed scene, level or prefab file before any object
// exists: a tree of SceneNode descriptions (what SceneParser makes and
// SceneBuilder turns into objects). Level maps and `place` lines are already
// expanded into nodes here, so one builder serves every format.
// Values stay as their tokens until the builder knows each field's kind.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/SceneToken.h"

namespace ew {

// One value given to a component field: `component` is the registered type
// name, or empty when the field name alone must find its component.
struct SceneFieldSet {
    std::string component;
    std::string field;
    std::vector<SceneToken> value;
    int line = 0;
    // Which component of that type: the second `component BoxCollider` block
    // of one object is 1 (a trigger beside a solid box, say).
    int ordinal = 0;
};

struct SceneComponentUse {
    std::string type;
    int line = 0;
    int ordinal = 0;  // as above: repeated blocks of one type add components
};

struct SceneNode {
    int line = 0;
    std::string name;
    std::string id;        // "" when the file never refers to it
    std::string prefab;    // an instance of this prefab when not empty
    std::string editPath;  // a `child` block: edits this existing child instead of making one
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vector3> position;  // local, in units
    std::optional<Vector3> rotation;  // local Euler angles in degrees
    std::optional<Vector3> scale;
    std::vector<SceneComponentUse> components;
    std::vector<SceneFieldSet> fields;
    std::vector<SceneNode> children;  // new child objects and `child` edits, in file order
};

struct SceneDocument {
    std::string fileName;
    std::vector<SceneNode> roots;
};

}  // namespace ew
