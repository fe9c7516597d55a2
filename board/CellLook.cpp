/*
 * Gives an object a mesh and a material from a few scene values. Awake gets the mesh from
 * SharedMesh, which hands the same one to every caller with equal shape, size and radius, so
 * changing a mesh in place would change it on all those objects. The material is made anew for
 * each object.
 */
#include "board/CellLook.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace {

using MeshKey = std::tuple<int, float, float, float, float>;

// Meshes never change once built, so every board in the run shares them.
std::shared_ptr<ew::Mesh> SharedMesh(CellLook::ShapeKind shape, ew::Vector3 size, float radius) {
    static std::map<MeshKey, std::shared_ptr<ew::Mesh>> cache;
    // Clamped before the key is made, so sizes 0 and 0.0005 both become 0.001 and find the same
    // entry.
    size = glm::max(size, ew::Vector3(0.001f));
    radius = std::max(radius, 0.0f);
    const MeshKey key{static_cast<int>(shape), size.x, size.y, size.z, radius};
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::shared_ptr<ew::Mesh> mesh;
    switch (shape) {
        case CellLook::ShapeKind::Box:
            mesh = ew::Mesh::Box(size);
            break;
        case CellLook::ShapeKind::RoundedBox:
            // The radius is held to half the shortest side: a 1 x 0.2 x 1 box with radius 0.3 gets
            // 0.1.
            mesh = ew::Mesh::RoundedBox(size, std::min(radius, 0.5f * std::min({size.x, size.y, size.z})));
            break;
        case CellLook::ShapeKind::Cylinder:
            mesh = ew::Mesh::Cylinder(0.5f * size.x, size.y);
            break;
        case CellLook::ShapeKind::Sphere:
            mesh = ew::Mesh::Sphere(0.5f * size.x);
            break;
        case CellLook::ShapeKind::Cone:
            mesh = ew::Mesh::Cone(0.5f * size.x, size.y);
            break;
        case CellLook::ShapeKind::Plane:
            mesh = ew::Mesh::Plane({size.x, size.z});
            break;
    }
    // The map holds its own reference, so a mesh outlives the boards that used it.
    cache.emplace(key, mesh);
    return mesh;
}

}  // namespace

void CellLook::DescribeFields(ew::FieldTable& f) {
    f.Add("Shape", Shape,
          {{"Box", ShapeKind::Box},
           {"RoundedBox", ShapeKind::RoundedBox},
           {"Cylinder", ShapeKind::Cylinder},
           {"Sphere", ShapeKind::Sphere},
           {"Cone", ShapeKind::Cone},
           {"Plane", ShapeKind::Plane}});
    f.Add("Size", Size);
    f.Add("Radius", Radius);
    f.Add("Color", Color);
    f.Add("Shader", Shader);
}

void CellLook::Awake() {
    // Returning here also skips the renderer, so an object that brings its own mesh filter must
    // bring its renderer too.
    if (gameObject().GetComponent<ew::MeshFilter>()) return;
    gameObject().AddComponent<ew::MeshFilter>(SharedMesh(Shape, Size, Radius));
    ew::Material material(Shader);
    material.SetColor(Color);
    gameObject().AddComponent<ew::MeshRenderer>().SetMaterials({material});
}
