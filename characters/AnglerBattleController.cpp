/*
 * Drives an enemy that walks cell by cell toward the raccoon, stops after a set number of cells to
 * aim and fire, then walks on. SetPath runs once per physics step and starts a move only while
 * neither _moving nor _shooting is set. The move methods hand over to HeroShooting once
 * _blocksPassed reaches BlocksBeforeShoot, and GoContinue clears the count and the flag so that
 * walking can resume.
 */
#include "characters/AnglerBattleController.h"

#include <algorithm>
#include <cmath>

#include "board/FinishCellScript.h"
#include "board/GridScript.h"
#include "characters/Bullet.h"
#include "characters/CellLists.h"
#include "characters/CharacterStep.h"
#include "characters/PathNode.h"
#include "characters/RaccoonCatch.h"
#include "characters/StoryDialog.h"
#include "engine/anim/AnimationEventTable.h"
#include "engine/anim/Animator.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Waits.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"
#include "game/Tags.h"

namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

void AnglerBattleController::DescribeFields(ew::FieldTable& f) {
    f.Add("CellsTransform", CellsTransform);
    f.Add("Speed", Speed);
    f.Add("BlocksBeforeShoot", BlocksBeforeShoot);
    f.Add("TimeBeforeShoot", TimeBeforeShoot);
    f.Add("SpeedForShoot", SpeedForShoot);
    f.Add("BulletSpeed", BulletSpeed);
    f.Add("Bullet", Bullet);
    f.Add("Raccoon", Raccoon);
}

void AnglerBattleController::DescribeAnimationEvents(ew::AnimationEventTable& t) {
    // With an animator present the shooting cycle depends on these events: without AddBullet no
    // shot leaves, and without GoContinue _shooting stays set and SetPath starts no further move.
    t.Add("Moving", [this] { Moving(); });
    t.Add("AddBullet", [this] { AddBullet(); });
    t.Add("GoContinue", [this] { GoContinue(); });
}

void AnglerBattleController::Awake() {
    // With 0, the tests against _blocksPassed would hold even right after GoContinue resets it,
    // before a single cell has been walked.
    if (BlocksBeforeShoot < 1) {
        ew::Log::Warning("Angler '", gameObject().Name(), "': BlocksBeforeShoot ", BlocksBeforeShoot,
                         " counts as 1");
        BlocksBeforeShoot = 1;
    }
    CellsOf(CellsTransform, Cells);
    GatesObjects.clear();
    for (ew::GameObject* gate : world()->FindGameObjectsWithTag(Tags::CastleGate)) {
        if (GridScript* grid = gate->GetComponent<GridScript>()) GatesObjects.emplace_back(grid);
    }
    // A raccoon set in the scene wins; the tag search only fills an empty reference.
    if (!Raccoon) Raccoon = ew::Ref<ew::GameObject>(world()->FindWithTag(Tags::Player));
    _body = ew::Ref<ew::Rigidbody>(gameObject().GetComponent<ew::Rigidbody>());
    _anim.Use(gameObject().GetComponentInChildren<ew::Animator>(true));
    if (Bullet) {
        // The leading :: names the type, because the member Bullet hides it inside this class.
        if (::Bullet* shot = Bullet->GetComponent<::Bullet>())
            shot->Owner = ew::Ref<AnglerBattleController>(this);
        Bullet->SetActive(false);
    }
    _moving = false;
    _blocksPassed = 0;
}

void AnglerBattleController::Start() {
    StartRoutine(SetPath());
}

// The bounds are inclusive and meet the unrounded position: (-0.5, -3.5) is inside, while an x of
// 0.1 is already outside.
bool AnglerBattleController::InCage(const ew::Vector3& p) {
    return p.x >= -1.0f && p.x <= 0.0f && p.z >= -4.0f && p.z <= -3.0f;
}

ew::Routine AnglerBattleController::SetPath() {
    // On passes that skip the search, the cage test below judges by this older answer, so a step
    // found earlier keeps the angler from counting as trapped.
    CellCoord point{0, 0};  // the last search's answer, kept from pass to pass
    for (;;) {
        if (GameManager::GameState == States::Game && !GameManager::LevelRestarted && !_moving &&
            !_shooting && Raccoon) {
            // The gates are read again before each search, since they can open or shut between two
            // steps.
            PathNode::SetGates(GatesObjects, Gates);
            point = PathNode::FindPath(Cells, &Gates, RoundedCell(transform().position()),
                                       RoundedCell(Raccoon->transform().position()), nullptr);
            if (!IsNoStep(point))
                currentRoutune = StartRoutine(CharacterStep::HeroGo(*this, point.x, point.z));
        }
        // Locked in: in the cage, four gates shut, no way to the raccoon.
        if (IsNoStep(point) && Gates.size() == 8 && InCage(transform().position())) {
            _trapped = true;
            // The routines are stopped on the next line, so none of them can halt the body
            // afterwards.
            if (_body) _body->velocity = ew::Vector3(0.0f);
            StopAllRoutines();  // this one too: it ends at its next wait
            if (CanvasCalls::Present()) StoryDialog::Open(2);
            co_return;
        }
        co_await ew::WaitFixed{};
    }
}

// --- Moves ---

ew::Transform& AnglerBattleController::MoverTransform() {
    return transform();
}

ew::Rigidbody* AnglerBattleController::MoverBody() {
    return _body.get();
}

// From here until _moving is cleared, SetPath starts no second move.
void AnglerBattleController::MoveStarted() {
    _moving = true;
    _anim.SetBool("Go", true);
}

// Gives the yaw in degrees for a step. Moving toward +x needs the forward axis along -x, hence
// 270. x is tested first, and a step of (0, 0) gives 0, the same as one toward -z.
int32_t AnglerBattleController::MoveFacing(int32_t difX, int32_t difZ) const {
    // Its face is behind its forward axis.
    if (difX > 0) return 270;
    if (difX < 0) return 90;
    if (difZ > 0) return 180;
    return 0;
}

// Returns false and changes nothing while cells remain before the next shot. Otherwise it ends the
// walk on the given cell, starts the shooting and returns true.
bool AnglerBattleController::StopsOnCell(int32_t nextX, int32_t nextZ) {
    if (_blocksPassed < BlocksBeforeShoot) return false;
    _moving = false;
    _shooting = true;
    if (_body) _body->velocity = ew::Vector3(0.0f);
    const float y = transform().position().y;
    // Snaps x and z onto the cell and keeps the height, so the aim and the next path search start
    // from an exact cell.
    transform().SetPosition({static_cast<float>(nextX), y, static_cast<float>(nextZ)});
    _anim.SetBool("Go", false);
    currentRoutune = {};
    StartShooting();
    return true;
}

void AnglerBattleController::MoveArrived() {
    _anim.SetBool("Go", false);
    if (_blocksPassed >= BlocksBeforeShoot) {
        // Raised before the routine starts, so that GoContinue, which clears it, can only come
        // later.
        _shooting = true;
        StartShooting();
    }
    _moving = false;
    currentRoutune = {};
}

void AnglerBattleController::MoveStoppedByRestart() {
    // Drops the handle only; if _moving is still set, it goes on keeping SetPath from starting
    // another move.
    currentRoutune = {};
}

// --- Aiming and shooting ---

void AnglerBattleController::StartShooting() {
    StartRoutine(HeroShooting());
}

// Turns forward about the vertical axis by at most maxRadians and keeps its horizontal length; the
// result has y 0. If either vector has almost no horizontal length there is no angle to work with,
// and forward comes back unchanged.
ew::Vector3 AnglerBattleController::TurnToward(const ew::Vector3& forward, const ew::Vector3& toward,
                                               float maxRadians) {
    const float length = std::hypot(forward.x, forward.z);
    if (std::hypot(toward.x, toward.z) < 1e-6f || length < 1e-6f) return forward;
    const float from = std::atan2(forward.x, forward.z);
    float delta = std::atan2(toward.x, toward.z) - from;
    // Brings the difference into the half-open range from -π to π so the turn takes the short way:
    // from 170° to -170° the raw difference is -340°, which becomes 20°.
    while (delta > kPi)
        delta -= 2.0f * kPi;
    while (delta <= -kPi)
        delta += 2.0f * kPi;
    // A negative limit counts as 0, because std::clamp requires a lower bound that is not above
    // the upper one.
    const float turned = from + std::clamp(delta, -std::max(maxRadians, 0.0f), std::max(maxRadians, 0.0f));
    return {length * std::sin(turned), 0.0f, length * std::cos(turned)};
}

ew::Routine AnglerBattleController::HeroShooting() {
    float t = 0.0f;
    _aimedFor = 0.0f;
    // A TimeBeforeShoot of 0 or less skips the aiming. Without a raccoon the time still runs and
    // the shot follows in the present direction.
    while (t < TimeBeforeShoot) {
        const float dt = ew::Time::fixedDeltaTime();
        if (Raccoon) {
            // The forward axis away from the raccoon: the face toward it.
            ew::Vector3 away = transform().position() - Raccoon->transform().position();
            away.y = 0.0f;
            ew::Vector3 axis = transform().forward();
            axis.y = 0.0f;
            // SpeedForShoot is in radians per second: a value of 2 with a step of 0.02 s allows
            // 0.04 radians, about 2.3°, per pass.
            axis = TurnToward(axis, away, static_cast<float>(SpeedForShoot) * dt);
            if (std::hypot(axis.x, axis.z) > 1e-6f) {
                const float yaw = std::atan2(axis.x, axis.z) * 180.0f / kPi;
                transform().SetEulerAngles({0.0f, yaw, 0.0f});
            }
        }
        t += dt;
        _aimedFor = t;
        co_await ew::WaitFixed{};
    }
    CanvasCalls::PlaySound(GameManager::SOUND_ANGLER_SHOT, GameManager::VOLUME_SOUND_ANGLER_SHOT);
    _anim.SetTrigger("Shoot");
    if (!_anim.animator()) {
        // No clip to call them: the shot and the walk go on at once.
        AddBullet();
        GoContinue();
    }
}

// Each shot reuses the one Bullet object: it is placed at the angler, switched on and given a new
// velocity.
void AnglerBattleController::AddBullet() {
    if (!Bullet) return;
    ew::Transform& shot = Bullet->transform();
    shot.SetLocalPosition(transform().position());
    shot.SetLocalRotation(transform().rotation());
    Bullet->SetActive(true);
    // The velocity runs against the forward axis, because the face, and so the aim, is on that
    // side.
    if (ew::Rigidbody* body = Bullet->GetComponent<ew::Rigidbody>())
        body->velocity = -static_cast<float>(BulletSpeed) * transform().forward();
}

void AnglerBattleController::GoContinue() {
    _blocksPassed = 0;
    _shooting = false;
}

void AnglerBattleController::Moving() {
    if (CanvasCalls::Present())
        CanvasCalls::PlaySound(GameManager::SOUND_ANGLER_MOVE, GameManager::VOLUME_SOUND_ANGLER_MOVE);
}

// --- Catching ---

void AnglerBattleController::OnTriggerEnter(ew::Collider& other) {
    if (FinishCellScript::IsHero(other)) RaccoonHit(other);
}

void AnglerBattleController::RaccoonHit(ew::Collider& raccoonPart) {
    // The raccoon's boxes reach in one after another; one kill.
    if (_caught) return;
    // Set before the catch begins, so a further contact raised during it is ignored as well.
    _caught = true;
    CatchRaccoon(raccoonPart);
}
