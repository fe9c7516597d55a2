#pragma once
// TeleportCube: one end of a teleport (tag "TeleportCell"). A hero arriving
// on it is sent to the partner cube `teleportCube`, unless the partner is
// missing or the fox stands on the partner's cell; both ends play their
// particles, the sending one as the hero fades and the receiving one as it
// reappears. Pairs are made in the scene by pointing each cube at the other;
// a cube may point at a partner that does not point back (a one-way jump).
//
//   if (cube.CanSend(fox)) { cube.Teleport(); ... later partner->Teleport(); }
//
// Scene values: teleportCube (the partner, or none), _particles (an object
// with a ParticleSystem). A cube without a partner sends nobody.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace ew {
class GameObject;
}

class TeleportCube : public ew::Behaviour {
public:
    ew::Ref<TeleportCube> teleportCube;
    ew::Ref<ew::GameObject> _particles;

    TeleportCube() { SkipFrameCalls(); }

    void DescribeFields(ew::FieldTable& fields) override;

    // Plays this cube's particles.
    void Teleport();

    // Whether a hero arriving here is sent on: the partner is set and `fox`
    // (the level's fox, or null) does not stand on the partner's cell, cells
    // compared by position rounded to whole numbers, halves to even.
    bool CanSend(const ew::GameObject* fox) const;
    // Where the hero is sent: the partner's position (this cube's own without one).
    ew::Vector3 Destination() const;
};
