#pragma once
// CharacterStep: the one-cell move that the board's characters share (their
// HeroGo). It turns the character toward the target cell in ten equal
// physics steps (the shorter way round), then drives its body at a constant
// speed, snaps it onto every cell centre it passes and stops it exactly on
// the target. A move whose target differs on both axes runs diagonally until
// both coordinates are reached (only the snail boss's trail asks for one).
//
//   currentRoutune = StartRoutine(CharacterStep::HeroGo(*this, step.x, step.z));
//
// While travelling the character's MoveBlocked() is asked every step; true
// reverses the move: the target becomes the cell it left, the direction
// flips, and it backs onto that cell without turning round. A restart of the
// level (GameManager::LevelRestarted) ends the move at the next cell centre,
// and so may the character itself (StepMover::StopsOnCell).
// The character's hooks are called as StepMover describes; the routine
// belongs to the character's behaviour, so stopping that behaviour's routine
// or disabling it ends the move where it is.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/physics/RaycastHit.h"

class StepMover;
namespace ew {
class Collider;
class GameObject;
class World;
}  // namespace ew

class CharacterStep {
public:
    CharacterStep() = delete;

    // Physics steps of the turn before a move.
    static constexpr int TurnSteps = 10;

    static ew::Routine HeroGo(StepMover& mover, int32_t x, int32_t z);

    // The per-step yaw change of a ten-step turn from `yaw` to `angle`
    // (degrees, yaw in 0..360): the shorter way, at most half a turn.
    static float TurnStep(float angle, float yaw);
    // A heading in 0 <= h < 360.
    static float NormalizeYaw(float degrees);

    // All hits of a ray, nearest first, leaving out the colliders of `self`
    // (its object and children). `hits` is reused storage.
    static void CastAll(ew::World& world, const ew::GameObject& self, const ew::Vector3& origin,
                        const ew::Vector3& direction, float length, bool withTriggers,
                        std::vector<ew::RaycastHit>& hits);
    // Whether a collider belongs to `self` or one of its children.
    static bool IsOwn(const ew::GameObject& self, const ew::Collider& collider);
};
