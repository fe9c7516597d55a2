#pragma once
// MeshFilter: the shape an object shows. It holds a shared mesh, so a board
// of 400 stone cells keeps one box in memory (and the renderer can draw them
// as one instanced batch). A MeshRenderer on the same object draws it.
//
//   object.AddComponent<ew::MeshFilter>(ew::Mesh::RoundedBox(ew::Vector3(1.0f), 0.08f));
//
// A filter without a mesh draws nothing.

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderablesVersion.h"

namespace ew {

class MeshFilter : public Component {
public:
    // The renderer keeps which filter each renderer shows; a filter that
    // comes or goes makes it look again.
    MeshFilter() { RenderablesVersion::Bump(); }
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : mesh_(std::move(mesh)) { RenderablesVersion::Bump(); }
    MeshFilter(const MeshFilter& other) : Component(other), mesh_(other.mesh_) { RenderablesVersion::Bump(); }
    ~MeshFilter() override { RenderablesVersion::Bump(); }

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace ew
