/*
 * Mirrors one material of the parent's MeshRenderer into material 0 of this part's own renderer:
 * Follow finds both, CopyChanged writes the differences.
 */
#include "engine/render/ModelSubmesh.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace ew {

void ModelSubmesh::Follow() {
    Transform* parent = transform().parent();
    if (!parent) return;
    auto* source = parent->gameObject().GetComponent<MeshRenderer>();
    auto* own = GetComponent<MeshRenderer>();
    if (!source || !own || index < 0 || index >= source->materialCount()) return;
    CopyChanged(source->materials()[static_cast<std::size_t>(index)], own->material(0));
}

// Nothing is removed from `to`, so a property only it has survives. The Has tests come first so
// that a missing value is written whatever Get would return.
void ModelSubmesh::CopyChanged(const Material& from, Material& to) {
    if (to.shader() != from.shader()) to.SetShader(from.shader());
    for (const auto& [name, value] : from.colors()) {
        if (!to.HasColor(name) || !(to.GetColor(name) == value)) to.SetColor(name, value);
    }
    for (const auto& [name, value] : from.floats()) {
        if (!to.HasFloat(name) || to.GetFloat(name) != value) to.SetFloat(name, value);
    }
}

}  // namespace ew
