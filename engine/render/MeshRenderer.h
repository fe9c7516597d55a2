#pragma once
// MeshRenderer: draws its object's MeshFilter mesh with its materials (the
// first material for the whole mesh; the game's models are one material per
// part object). Renderers with the same mesh and equal materials (apart from
// "_Color", which travels per instance) are drawn as one instanced batch.
//
//   auto& r = cell.AddComponent<ew::MeshRenderer>();
//   r.material().SetShader("Standard");
//   r.material().SetColor("_Color", stone);
//
// Without a MeshFilter (or with an empty mesh) nothing is drawn.

#include "engine/core/FieldTable.h"
#include "engine/render/Renderer.h"

namespace ew {

class MeshRenderer : public Renderer {
public:
    bool castShadows = true;

    void DescribeFields(FieldTable& fields) override { fields.Add("CastShadows", castShadows); }
};

}  // namespace ew
