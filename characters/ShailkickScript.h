#pragma once
// ShailkickScript: a patrolling snail. It walks a loop of waypoints in
// straight lines, pushed by its rigid body, never searching for a path, and
// turns back along the loop when the cell ahead has no floor or another
// enemy or a castle gate stands in its way. It turns in 5-degree physics
// steps before each leg (18 for a quarter turn, 36 for a half), except on its
// very first leg, which it faces at once. Touching the raccoon kills it: the
// snail stops for good ("angry") and the level restarts after 1.5 s.
//
// A snail never steps onto a missing floor, but its ground can go from under
// it: the ghost cell it stands on vanishes when the lantern changes. Then the
// snail falls, as the raccoon would: it stops its patrol, its solid box no
// longer meets anything (so a cell that comes back never closes round it),
// and it is gone from the level once it reaches the death volume below the
// board (or has fallen FALL_DEPTH units, on a board without one). Touching
// the raccoon on the way down still catches it.
//
//   place PatrolSnail @snail 2 0.5 1 Path=[2 1, 2 4, 5 4, 5 1] MaxSpeed=1
//
// Path holds pairs of numbers, x then z of each waypoint, rounded to cells
// (halves to even) when used. Floor is anything tagged as ground, snow, metal,
// wood, a ghost cell, a sliding cell or a switch. The snail hums its crawl
// (SOUND_SNAIL_GO) whenever the canvas is not already playing it. Hats: world
// 2 and the levels of world 4 that revisit it show World2Hat, world 3 and
// its revisits show World3Hat.
//
// Bad input: no waypoints logs "Shailkick path count = 0" once, and the snail
// stands still; an odd number of values drops the last one (with a warning).
// Without an animator the "Go" and "angry" parameters are only remembered;
// without a body the snail cannot walk.

#include <cstdint>
#include <vector>

#include "characters/CellCoord.h"
#include "characters/CharacterAnimator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/RaycastHit.h"

namespace ew {
class Animator;
class GameObject;
class Rigidbody;
}  // namespace ew

class ShailkickScript : public ew::Behaviour {
public:
    std::vector<float> Path;
    float MaxSpeed = 1.0f;
    ew::Ref<ew::Animator> myAnimator;
    ew::Ref<ew::GameObject> World2Hat;
    ew::Ref<ew::GameObject> World3Hat;

    void DescribeFields(ew::FieldTable& fields) override;
    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter(ew::Collider& other) override;

    // Which hat a level shows: 0 none, 2 World2Hat, 3 World3Hat.
    static int HatForLevel(int32_t world, int32_t level);
    // The turn before a leg: `steps` rotations of `step` degrees. A snail
    // facing `yaw` that will move by signs (modX, modZ).
    static void TurnFor(float yaw, int32_t modX, int32_t modZ, int& steps, float& step);

    // --- State, for the tests and the level's other parts ---
    int32_t currentPath() const { return _currentPath; }
    int32_t maxPath() const { return _maxPath; }
    bool reverted() const { return _revert; }
    bool moving() const { return _moving; }
    bool rotating() const { return _rotating; }
    bool angry() const { return _angry; }
    bool falling() const { return _falling; }
    // How far a falling snail drops before it is gone, where no death volume
    // takes it first.
    static constexpr float FALL_DEPTH = 30.0f;
    const CharacterAnimator& animation() const { return _anim; }

private:
    ew::Routine HeroGo(float x, float z);
    CellCoord Waypoint(int32_t index) const;
    bool HasFloor(int32_t cellX, int32_t cellZ, float height);
    void TurnBack();
    void Halt();
    // The ground went from under the snail: it falls out of the patrol.
    void Fall();
    void FallStep();

    int32_t _currentPath = 0;
    int32_t _maxPath = 0;
    bool _revert = false;
    bool _moving = false;
    bool _rotating = false;
    bool _starting = true;
    bool _angry = false;
    bool _falling = false;
    float _fellFrom = 0.0f;
    int32_t _nextPosX = 0, _nextPosZ = 0;
    std::vector<ew::RaycastHit> _hits;
    ew::RoutineHandle _currentRoutune;
    ew::Ref<ew::Rigidbody> _body;
    CharacterAnimator _anim;
};
