#pragma once
// ScriptedFox: what the two foxes of the story's scripted scenes share (the
// level fox of FoxRunController and the hub's opening fox of FoxStartGame):
// a straight run along the grid and the fixed-angle turns around it, and the
// footsteps by the surface under the fox. Neither fox chases anybody.
//
//   StartRoutine(FoxGo(6, 0));       // six cells toward +x
//
// FoxGo(x, z) runs from the fox's rounded cell to that cell plus (x, z) at
// MaxSpeed, cell by cell, holding its vertical speed (gravity keeps it on
// the floor), with "Go" set while it runs. It turns alongside (FoxRotate
// with the run's signs) as it sets off and turns back the same angle once it
// stands exactly on the target; RunEnded() comes on arrival, RotateEnded()
// at the end of each of the two turns. A turn is ten physics steps of -15
// degrees for +x, +15 for -x, +12 for +z, -6 for -z (none for no run). A run
// that is not along one axis goes diagonally until one coordinate is reached
// and then straight on, so it always ends on its target.
//
// Footsteps: the run's clip calls Steps(); the fox plays one of the six step
// sounds of the surface it last stepped onto (its trigger volume entering a
// cell: snow for snow and ice, stone, metal for metal, walkways, their
// switches, oil, teleports and mirror cubes, wood), when StepsHeard().
// Without an animator "Go" is only remembered; without a body the fox is
// moved by hand at the same speed.

#include <cstdint>
#include <string_view>

#include "characters/CharacterAnimator.h"
#include "engine/anim/AnimationEventTarget.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "hero/AllSteps.h"

namespace ew {
class Rigidbody;
}

class ScriptedFox : public ew::Behaviour, public ew::AnimationEventTarget {
public:
    float MaxSpeed = 2.0f;

    void Awake() override;
    void OnTriggerEnter(ew::Collider& other) override;

    // One footstep (animation event of the run).
    void Steps();
    // The surface after stepping onto a cell tagged `tag`.
    static AllSteps SurfaceAfter(std::string_view tag, AllSteps current);
    // The yaw change of one of a turn's ten steps for a run of signs (x, z).
    static float TurnStep(int32_t x, int32_t z);

    AllSteps allSteps() const { return _allSteps; }
    const CharacterAnimator& animation() const { return _anim; }

protected:
    ew::Routine FoxGo(int32_t x, int32_t z);
    ew::Routine FoxRotate(int32_t x, int32_t z);
    virtual void RunEnded() {}
    virtual void RotateEnded() {}
    // Whether footsteps are played now.
    virtual bool StepsHeard() const;

    CharacterAnimator _anim;
    ew::Ref<ew::Rigidbody> _body;
    AllSteps _allSteps = AllSteps::Snow;
};
