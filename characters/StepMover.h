#pragma once
// StepMover: what a character tells the shared one-cell move (CharacterStep)
// about itself. The fox, the snail boss and mini-boss, the chasing snails and
// the angler implement it; the move reads their placement and body and calls
// back at its fixed moments.
//
//   class Fox : public ew::Behaviour, public StepMover { ... };
//   currentRoutune = StartRoutine(CharacterStep::HeroGo(*this, x, z));
//
// Defaults: the fox's and the snails' facing table (+x 90, -x 270, +z 0,
// otherwise 180), no reversal, nothing when a cell centre is passed, no
// early stop.

#include <cstdint>

namespace ew {
class Rigidbody;
class Transform;
}  // namespace ew

class StepMover {
public:
    virtual ~StepMover() = default;

    virtual ew::Transform& MoverTransform() = 0;
    // May be null: the move then places the character without a body.
    virtual ew::Rigidbody* MoverBody() = 0;
    virtual float MoverSpeed() const = 0;

    // First thing of every move (the fox clears its collision flag, sets
    // its moving flag and "Go").
    virtual void MoveStarted() = 0;
    // The yaw to face for a move of (difX, difZ) cells.
    virtual int32_t MoveFacing(int32_t difX, int32_t difZ) const;
    // Asked every travel step until the move has been reversed: true sends
    // the character back to the cell it left.
    virtual bool MoveBlocked() { return false; }
    virtual void MoveReversed() {}
    virtual void CellPassed() {}
    // Asked once per cell step, after the restart test: true ends the move
    // early, and the character has stopped itself on (nextX, nextZ), the
    // cell that step leads to (the angler stops to shoot).
    virtual bool StopsOnCell(int32_t /*nextX*/, int32_t /*nextZ*/) { return false; }
    // The move ended exactly on its target.
    virtual void MoveArrived() = 0;
    // The level is being restarted: the move ends here, without arriving.
    virtual void MoveStoppedByRestart() = 0;
};
