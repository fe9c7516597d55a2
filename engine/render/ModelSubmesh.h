#pragma once
// ModelSubmesh: a model part drawn with one of its parent part's materials
// other than the first. Renderers draw one material per object, but the
// game's logic sometimes colours a part's later material (the hero sets the
// lantern's second material, "_Color", to the light's colour); the part that
// shows it (the lantern's glass) carries this component and follows that
// material each frame, before the picture is drawn.
//
//   (made by Model for a part with `submesh 1`)
//
// Without a parent renderer, or with an index the parent has no material for,
// it keeps its own look. It only writes the values that changed, so a steady
// frame allocates nothing.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldTable.h"

namespace ew {

class Material;

class ModelSubmesh : public Behaviour {
public:
    int index = 1;

    void DescribeFields(FieldTable& fields) override { fields.Add("Index", index); }
    void Awake() override { Follow(); }
    void LateUpdate() override { Follow(); }

    // Copies the parent renderer's material `index` onto this part's renderer.
    void Follow();
    static void CopyChanged(const Material& from, Material& to);
};

}  // namespace ew
