#pragma once
// Firefly: an orb lying on the board, with a colour the hero can take into
// its lantern. The orb's light, sparkles and body all show its colour; the
// hero sets `color` and calls SetMatColor() when it drops or exchanges one.
// An orb dropped on a ghost cell pins it (`ghostCell`, and the cell's
// glowBall points back here).
//
// At start it plays its animation state "Firefly" from a random point, so a
// board of orbs does not bob in step, and shows its colour.
//
// Scene values: color, lightColor (its Light), matRenderer (its body),
// particle (its sparkles), ghostCell. Missing parts are skipped.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace ew {
class Light;
class ParticleSystem;
class Renderer;
}  // namespace ew
class GhostCellScript;

class Firefly : public ew::Behaviour {
public:
    ew::Color color = ew::Color::Red();
    ew::Ref<ew::Light> lightColor;
    ew::Ref<ew::ParticleSystem> particle;
    ew::Ref<ew::Renderer> matRenderer;
    ew::Ref<GhostCellScript> ghostCell;
    // Where in its bobbing the orb started (normalised time 0..1).
    float startTime = 0.0f;

    void DescribeFields(ew::FieldTable& fields) override;
    void Start() override;
    // Light = color, sparkles = color at half alpha, body "_BaseColor" = color.
    void SetMatColor();
};
