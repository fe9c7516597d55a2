#pragma once
// ShailkickBossController: the snails that hunt the raccoon inside an area of
// the board and kill it on contact. One class, three kinds:
//   - a chasing snail (Boss false): a spawn point brings it in (it fades in
//     over 0.5 s), it walks its short route, chases the raccoon with the path
//     search while the raccoon is in its area, and once the raccoon has left
//     (or it walked its whole route without meeting it) it goes to the end of
//     its route and fades out, ready to be called again;
//   - the boss (Boss true): follows the raccoon's trail cell by cell while the
//     raccoon is in its area, and walks its route otherwise;
//   - the mini-boss (Boss and MiniBoss): like the boss, but its trail is made
//     of the path search's first steps toward the raccoon.
// All of them move with the shared one-cell move (CharacterStep) at MaxSpeed
// and back off when a fox is straight ahead. The flying hum
// (SOUND_SNAIL_FLYING, looped) starts whenever play is on and it is not
// already playing.
//
//   place ChasingSnail @snail 4 0.5 2 active=false Area=[@a1, @a2] Path=[@p1, @p2] ...
//   place SnailSpawn 4 0.5 2 Snail=@snail       // SpawnPoint::Spawn() calls it in
//
// Scene values: CellsTransform (the area, cell objects), Path (the route,
// each entry a neighbour of the one before, the first a neighbour of the
// spawn point), GatesObjects, MaxSpeed (1), myAnimator ("angry"), Boss,
// MiniBoss, Fox, renderers (fade; none given: every mesh of the snail),
// SavePoint (where a chasing snail goes when its route cannot be followed).
//
// Two choices the design left open: a boss or mini-boss starts its trail's
// counter at 0 when a trail begins, and stands at the last cell of its route
// rather than indexing past it. Bad input: missing cells, gates, fox or save
// point are skipped; a search without a step leaves the snail standing.

#include <cstdint>
#include <vector>

#include "characters/CellCoord.h"
#include "characters/CharacterAnimator.h"
#include "characters/DissolveLook.h"
#include "characters/GateMap.h"
#include "characters/StepMover.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/RaycastHit.h"

namespace ew {
class Animator;
class GameObject;
class Renderer;
class Rigidbody;
}  // namespace ew
class GridScript;

class ShailkickBossController : public ew::Behaviour, public StepMover {
public:
    static constexpr int HeroRotateAngle = 10;

    std::vector<ew::Ref<ew::GameObject>> CellsTransform;
    std::vector<ew::Ref<ew::GameObject>> Path;
    std::vector<ew::Ref<GridScript>> GatesObjects;
    float MaxSpeed = 1.0f;
    ew::Ref<ew::Animator> myAnimator;
    bool Boss = false;
    bool MiniBoss = false;
    ew::Ref<ew::GameObject> Fox;
    std::vector<ew::Ref<ew::Renderer>> renderers;
    ew::Ref<ew::GameObject> SavePoint;

    void DescribeFields(ew::FieldTable& fields) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(ew::Collider& other) override;

    // Brings a chasing snail in: invisible, activated, fading in.
    void Spawn();
    // One cell more of the trail; a return to a cell ahead cuts the loop out.
    void AddPath(int32_t x, int32_t z);

    // --- State, for the tests ---
    const std::vector<CellCoord>& cells() const { return _cells; }
    const std::vector<CellCoord>& cellsPath() const { return _cellsPath; }
    const std::vector<CellCoord>& trail() const { return _path; }
    int32_t currentPath() const { return _currentPath; }
    void SetCurrentPath(int32_t index) { _currentPath = index; }
    bool moving() const { return _moving; }
    bool angry() const { return _angry; }
    bool raccoonIsHere() const { return _raccoonIsHere; }
    bool teleporting() const { return _teleporting; }
    float dissolve() const { return _look.amount(); }
    const CharacterAnimator& animation() const { return _anim; }

    // StepMover.
    ew::Transform& MoverTransform() override;
    ew::Rigidbody* MoverBody() override;
    float MoverSpeed() const override { return MaxSpeed; }
    void MoveStarted() override;
    bool MoveBlocked() override;
    void MoveArrived() override;
    void MoveStoppedByRestart() override;

private:
    ew::Routine SetPath();
    ew::Routine TeleportVisible();
    ew::Routine TeleportInVisible();
    void ChaseStep();
    void BossStep();
    void StartMove(CellCoord to);
    void FindRaccoon();
    bool InArea(CellCoord c) const;
    CellCoord RaccoonCell() const;
    CellCoord Search(CellCoord goal, bool withGatesAndFox);

    std::vector<CellCoord> _cells;
    std::vector<CellCoord> _cellsPath;
    GateMap _gates;
    std::vector<CellCoord> _path;
    std::vector<CellCoord> _occupied;
    int32_t _currentPath = 0;
    ew::Ref<ew::GameObject> _raccoon;
    bool _moving = false;
    bool _angry = false;
    bool _raccoonIsHere = false;
    bool _teleporting = false;
    bool _awake = false;
    ew::RoutineHandle currentRoutune;
    ew::Ref<ew::Rigidbody> _body;
    DissolveLook _look;
    CharacterAnimator _anim;
    std::vector<ew::RaycastHit> _hits;
};
