/*
 * Runs a fox along the grid in coroutines: FoxGo starts a turn beside it, drives the fox cell by
 * cell, puts it exactly on the target and starts the second turn. Derived classes start the run
 * and hear of its end through RunEnded and RotateEnded. Separately, trigger contacts keep the
 * current surface in _allSteps, which Steps reads to choose a sound. Awake has to come first, as
 * it fills _body and _anim.
 */
#include "characters/ScriptedFox.h"

#include <cmath>

#include "characters/CellCoord.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Waits.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/CanvasCalls.h"
#include "game/Tags.h"

namespace {

int32_t Sign(int32_t v) {
    return (v > 0) - (v < 0);
}

// Reached `target` along an axis travelled in direction `s` (0: not travelled).
bool Reached(int32_t s, float at, int32_t target) {
    const float t = static_cast<float>(target);
    return s == 0 || (s > 0 ? at >= t : at <= t);
}

}  // namespace

void ScriptedFox::Awake() {
    _body = ew::Ref<ew::Rigidbody>(gameObject().GetComponent<ew::Rigidbody>());
    _anim.Use(gameObject().GetComponentInChildren<ew::Animator>(true));
}

AllSteps ScriptedFox::SurfaceAfter(std::string_view tag, AllSteps current) {
    if (tag == Tags::GroundSnow || tag == Tags::SlidingCell) return AllSteps::Snow;
    if (tag == Tags::Ground) return AllSteps::Stone;
    if (tag == Tags::GroundMetal || tag == Tags::TravalatorCell || tag == Tags::TravalatorSwitch ||
        tag == Tags::OilCell || tag == Tags::TeleportCell || tag == Tags::TwoSidedMirrorCell)
        return AllSteps::Metal;
    if (tag == Tags::Woods) return AllSteps::Wood;
    // A tag that names no surface keeps the last one, so touching other triggers does not change
    // the footsteps.
    return current;
}

void ScriptedFox::OnTriggerEnter(ew::Collider& other) {
    _allSteps = SurfaceAfter(other.tag(), _allSteps);
}

bool ScriptedFox::StepsHeard() const {
    return CanvasCalls::Present();
}

void ScriptedFox::Steps() {
    if (!StepsHeard()) return;
    const StepSurface surface = ToStepSurface(_allSteps);
    const auto sounds = StepSoundsFor(surface);
    const int i = ew::Random::Range(0, static_cast<int>(sounds.size()));
    CanvasCalls::PlaySound(sounds[static_cast<std::size_t>(i)], StepVolumeFor(surface));
}

// The x sign is tested first, so a diagonal run turns by the x angle alone.
float ScriptedFox::TurnStep(int32_t x, int32_t z) {
    if (x > 0) return -15.0f;
    if (x < 0) return 15.0f;
    if (z > 0) return 12.0f;
    if (z < 0) return -6.0f;
    return 0.0f;
}

ew::Routine ScriptedFox::FoxRotate(int32_t x, int32_t z) {
    const float step = TurnStep(x, z);
    for (int i = 0; i < 10; ++i) {
        transform().Rotate({0.0f, 1.0f, 0.0f}, step, ew::Space::World);
        co_await ew::WaitFixed{};
    }
    RotateEnded();
}

ew::Routine ScriptedFox::FoxGo(int32_t x, int32_t z) {
    // Counting from the rounded cell gives a whole-numbered target even when the fox starts
    // slightly off centre.
    const CellCoord start = RoundedCell(transform().position());
    const CellCoord target{start.x + x, start.z + z};
    const int32_t sx = Sign(x), sz = Sign(z);
    _anim.SetBool("Go", true);
    StartRoutine(FoxRotate(sx, sz));

    // FoxGo(3, 1) from (0, 0) passes (1, 1), where z is done and mz becomes 0, then (2, 1) and (3,
    // 1).
    int32_t mx = sx, mz = sz;  // the axes still to travel
    CellCoord cell = start;
    while (!(cell == target)) {
        // An axis whose coordinate is reached is travelled no further.
        if (cell.x == target.x) mx = 0;
        if (cell.z == target.z) mz = 0;
        const CellCoord next{cell.x + mx, cell.z + mz};
        for (;;) {
            const ew::Vector3 p = transform().position();
            // Passing the coordinate counts as reaching it, since a physics step seldom lands
            // exactly on a whole number.
            if (Reached(mx, p.x, next.x) && Reached(mz, p.z, next.z)) break;
            if (_body) {
                _body->velocity = {MaxSpeed * static_cast<float>(mx), _body->velocity.y,
                                   MaxSpeed * static_cast<float>(mz)};
            } else {
                // No body: the fox is carried along by hand at the same speed.
                transform().SetPosition(p +
                                        ew::Vector3(static_cast<float>(mx), 0.0f, static_cast<float>(mz)) *
                                            (MaxSpeed * ew::Time::fixedDeltaTime()));
            }
            co_await ew::WaitFixed{};
        }
        cell = RoundedCell(transform().position());
    }

    // The body must stop before the fox is put on the target, or it would coast on. Setting x and
    // z removes the overshoot, and the height is kept.
    if (_body) _body->velocity = ew::Vector3(0.0f);
    const ew::Vector3 p = transform().position();
    transform().SetPosition({static_cast<float>(target.x), p.y, static_cast<float>(target.z)});
    StartRoutine(FoxRotate(-sx, -sz));
    _anim.SetBool("Go", false);
    // The second turn still has its ten physics steps to go, so RunEnded comes before that turn's
    // RotateEnded.
    RunEnded();
}
