#pragma once
// ModelPart: one named part of a model as its file describes it: an optional
// primitive shape with its size and segments, a local placement, the
// materials it is drawn with, and the parts below it. A part without a shape
// only groups others (the raccoon's "Body" moves everything it holds).
//
//   const ew::ModelPart& body = model.parts[0];
//   body.children[0].materials[0].GetColor("_Color");
//
// A part with `submesh` >= 0 draws with its parent's material of that index
// (the lantern's glass shows the lantern's second material); see ModelSubmesh.
// Values here have passed the parser's checks; `mesh` is filled by the
// ModelLibrary and shared by every instance of every model using that shape.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace ew {

// Mesh: a mesh the build made (`mesh NAME`, models/meshes/NAME.mesh; see MeshFile).
enum class ModelShape { None, Box, RoundedBox, Sphere, Cylinder, Cone, Plane, Quad, Mesh };

struct ModelPart {
    std::string name;
    int line = 0;  // where the part starts in its file
    ModelShape shape = ModelShape::None;
    // Box and rounded box: the size; plane: x by z; quad: x by y.
    Vector3 size{1.0f};
    // Sphere, cylinder, cone: the radius; rounded box: the edge radius.
    float radius = 0.5f;
    float height = 1.0f;  // cylinder and cone
    // Segments (rounded box), slices (sphere, cylinder, cone); 0 keeps the mesh's default.
    int segments = 0;
    int stacks = 0;        // sphere
    std::string meshName;  // Mesh: the generated mesh's name
    Vector3 position{0.0f};
    Vector3 rotation{0.0f};  // Euler degrees, as in scene files
    Vector3 scale{1.0f};
    std::vector<Material> materials;
    bool castShadows = true;
    int submesh = -1;
    std::vector<ModelPart> children;
    std::shared_ptr<Mesh> mesh;
};

}  // namespace ew
