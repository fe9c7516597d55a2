#pragma once
// CellLook: the simple shape a board part is drawn with (a cell's cube, a
// gate's bar, a switch's button, a walkway's belt), set from scene values, so
// prefabs need no model files. At creation it gives its object a mesh filter
// and a renderer with one material of `Shader` coloured `Color` ("_Color"),
// unless the object has a mesh already (a copy of a set-up object). Parts
// with the same shape and size share one mesh, so a board of them batches.
//
//   object Bar
//       component CellLook
//           Shape Cylinder
//           Size 0.08 1 0.08
//           Color 0.3 0.3 0.35
//
// Shapes: Box, RoundedBox (edges rounded by Radius), Cylinder and Cone (Size.x
// is the diameter, Size.y the height), Sphere (Size.x the diameter), Plane
// (Size.x by Size.z). Sizes below 0.001 count as 0.001.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class CellLook : public ew::Behaviour {
public:
    CellLook() { SkipFrameCalls(); }

    enum class ShapeKind { Box, RoundedBox, Cylinder, Sphere, Cone, Plane };

    ShapeKind Shape = ShapeKind::Box;
    ew::Vector3 Size{1.0f, 1.0f, 1.0f};
    float Radius = 0.06f;
    ew::Color Color = ew::Color::White();
    std::string Shader = "Standard";

    void DescribeFields(ew::FieldTable& fields) override;
    void Awake() override;
};
