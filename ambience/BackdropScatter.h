#pragma once
// BackdropScatter: distant scenery drawn as one mesh. It reads a model
// (assets/models/<Model>.model) whose top-level parts are the variants of a
// thing (three kinds of tree, say) and lays Count copies of them out in a
// ring around its object, between InnerRadius and OuterRadius on the
// object's plane, each a variant picked at random, turned about the up axis
// and scaled between MinScale and MaxScale. Every copy is baked into one mesh
// with its parts' colours in the vertices, so a forest of a hundred trees is
// one draw call, whatever the board's size. With Count 1 and both radii 0 it
// simply bakes the whole model (every top part) where the object stands:
// the hills around the horizon, the ground far below.
//
//   object Trees
//       position 0 -14 0
//       component BackdropScatter
//           Model backdrop-forest-trees
//           Count 120
//           InnerRadius 14
//           OuterRadius 70
//
// The layout comes from its own random stream seeded by Seed, never from the
// game's shared generator, so a level's replays play the same with or
// without scenery, and a backdrop looks the same on every run. Scenery is
// drawn unlit with a soft evening light baked into its vertices (cheap on a
// phone, however much of the screen it fills), nearest copies first; it casts
// no shadow (the sun's shadow map stays sized to the board) and is built once
// when the component wakes; ArcFrom/ArcTo (degrees of heading, 0 toward +z)
// keep the copies to one side when they differ.
//
// Bad input: an unknown or broken model logs once (the model library says
// why) and builds nothing; a Count below 0 counts as 0; radii given the wrong
// way round are swapped; scales below 0.01 are raised to it.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace ew {
class Mesh;
struct ModelPart;
}  // namespace ew

class BackdropScatter : public ew::Behaviour {
public:
    std::string Model;
    int Count = 1;
    float InnerRadius = 0.0f;
    float OuterRadius = 0.0f;
    float MinScale = 1.0f;
    float MaxScale = 1.0f;
    float ArcFrom = 0.0f;
    float ArcTo = 0.0f;
    int Seed = 1;

    void DescribeFields(ew::FieldTable& fields) override;
    void Awake() override;

    // Builds the baked mesh (empty when the model is missing).
    static void Bake(const BackdropScatter& scatter, ew::Mesh& out);
    // Adds one part and the parts below it, coloured by their first materials.
    static void AppendPart(const ew::ModelPart& part, const ew::Matrix4& parent, ew::Mesh& out);
    // The light baked into a vertex facing `normal` (scenery draws unlit).
    static float Shade(const ew::Vector3& normal);
};
