#pragma once
// AnglerBattleController: the angler of the castle, a pompous deep-sea fish
// that hunts the raccoon cell by cell with the path search, honouring the
// castle's gates. After BlocksBeforeShoot cells it stops, turns to face the
// raccoon for TimeBeforeShoot seconds and shoots its one bullet (Bullet)
// along its facing; the bullet or a touch of the angler kills the raccoon
// (the level restarts after 1.5 s). The raccoon wins by locking it in: with
// the angler in its cage (x from -1 to 0, z from -4 to -3) and four castle
// gates closed (eight cells in the gate map) so that no way leads to the
// raccoon, every routine of the angler stops and the dialog part 2 opens,
// whose end finishes the level.
//
//   place Angler @angler -1 0.5 -6 Raccoon=@hero Bullet=@bullet CellsTransform=[@castle] yaw=180
//   place AnglerBullet @bullet 0 0 0
//
// The model looks backward: its face is on the side its forward axis points
// away from, so it walks and aims with its forward axis turned away from its
// way (+x 270, -x 90, +z 180, otherwise 0) and the bullet leaves along the
// reversed forward axis. It moves with the shared one-cell move
// (CharacterStep) at Speed, with "Go" set, counting the cells it passes;
// nothing turns it back. The gates are every object tagged "CastleGate" with
// a GridScript, and a gate does not close while the angler is under it.
//
// Animation events of the angler's clips: Moving() (its swimming sound),
// AddBullet() during "Shoot", GoContinue() at the end of "Shoot"; until
// GoContinue the angler does not walk again. The catch happens once: after
// the first kill (touch or bullet) the angler and its bullet kill no more.
//
// Scene values: CellsTransform (cell objects or groups of them), Speed (1.5),
// BlocksBeforeShoot (1; below 1 counts as 1, with a warning: the angler
// would jump a cell ahead without crossing it), TimeBeforeShoot (3 s),
// SpeedForShoot (5 radians per second of aiming turn), BulletSpeed (5),
// Bullet (the object with the Bullet component, at the scene's top level),
// Raccoon (the hero; none: the object tagged Player). The closing dialog goes
// through StoryDialog: a canvas without the dialog panel ends the level at
// once. Without a raccoon the angler stands; without a bullet it aims and
// shoots nothing.

#include <cstdint>
#include <vector>

#include "characters/CellCoord.h"
#include "characters/CharacterAnimator.h"
#include "characters/GateMap.h"
#include "characters/StepMover.h"
#include "engine/anim/AnimationEventTarget.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace ew {
class Collider;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace ew
class Bullet;
class GridScript;

class AnglerBattleController : public ew::Behaviour, public ew::AnimationEventTarget, public StepMover {
public:
    static constexpr int HeroRotateAngle = 10;

    std::vector<ew::Ref<ew::GameObject>> CellsTransform;
    float Speed = 1.5f;
    int BlocksBeforeShoot = 1;
    float TimeBeforeShoot = 3.0f;
    int SpeedForShoot = 5;
    int BulletSpeed = 5;
    ew::Ref<ew::GameObject> Bullet;
    ew::Ref<ew::GameObject> Raccoon;

    void DescribeFields(ew::FieldTable& fields) override;
    void DescribeAnimationEvents(ew::AnimationEventTable& table) override;
    void Awake() override;
    void Start() override;
    void OnTriggerEnter(ew::Collider& other) override;

    // Animation events.
    void Moving();
    void AddBullet();
    void GoContinue();

    // The raccoon was hit (by the angler or its bullet): kills it, once.
    void RaccoonHit(ew::Collider& raccoonPart);
    // The trapped test's cage: -1 <= x <= 0 and -4 <= z <= -3.
    static bool InCage(const ew::Vector3& position);
    // The forward axis `forward` turned toward `toward` (both horizontal) by
    // at most `maxRadians`, keeping its length; a zero `toward` keeps it.
    static ew::Vector3 TurnToward(const ew::Vector3& forward, const ew::Vector3& toward, float maxRadians);

    // --- State, for the tests ---
    int32_t blocksPassed() const { return _blocksPassed; }
    bool moving() const { return _moving; }
    bool shooting() const { return _shooting; }
    bool trapped() const { return _trapped; }
    bool caught() const { return _caught; }
    float aimedFor() const { return _aimedFor; }
    const GateMap& gates() const { return Gates; }
    const std::vector<ew::Ref<GridScript>>& gatesObjects() const { return GatesObjects; }
    const CharacterAnimator& animation() const { return _anim; }

    // StepMover.
    ew::Transform& MoverTransform() override;
    ew::Rigidbody* MoverBody() override;
    float MoverSpeed() const override { return Speed; }
    void MoveStarted() override;
    int32_t MoveFacing(int32_t difX, int32_t difZ) const override;
    void CellPassed() override { ++_blocksPassed; }
    bool StopsOnCell(int32_t nextX, int32_t nextZ) override;
    void MoveArrived() override;
    void MoveStoppedByRestart() override;

private:
    ew::Routine SetPath();
    ew::Routine HeroShooting();
    void StartShooting();

    std::vector<ew::Ref<GridScript>> GatesObjects;
    std::vector<CellCoord> Cells;
    GateMap Gates;
    ew::RoutineHandle currentRoutune;
    int32_t _blocksPassed = 0;
    bool _moving = false;
    bool _shooting = false;
    bool _trapped = false;
    bool _caught = false;
    float _aimedFor = 0.0f;
    ew::Ref<ew::Rigidbody> _body;
    CharacterAnimator _anim;
};
