/*
 * Moves a gate's bars between two local heights, by stepping them in a routine or by playing a
 * clip. ChangeState picks Opening or Closing from state, not from where the bars are, and keeps
 * the routine in _movement so that the next call can stop it. Awake sets the starting height from
 * the same state.
 */
#include "board/GridScript.h"

#include "board/CellParticles.h"
#include "engine/anim/Animation.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Waits.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"
#include "game/Tags.h"

void GridScript::DescribeFields(ew::FieldTable& f) {
    f.Add("state", state, {{"Opened", GateState::Opened}, {"Closed", GateState::Closed}});
    f.Add("Enter", Enter);
    f.Add("particleSystem", particleSystem);
}

void GridScript::DescribeAnimationEvents(ew::AnimationEventTable& table) {
    table.Add("ParticlesPlay", [this] { ParticlesPlay(); });
}

void GridScript::Awake() {
    FindAnimation();
    if (Enter) {
        SetHeight(closed() ? ENTER_CLOSED_Y : ENTER_OPEN_Y);
    } else {
        SetHeight(closed() ? FLOOR_CLOSED_Y : FLOOR_OPEN_Y);
    }
}

void GridScript::FindAnimation() {
    // Only a successful search is final; after a failed one, the next ChangeState looks again.
    if (_animationSearched && _animation) return;
    _animationSearched = true;
    _animation = gameObject().GetComponent<ew::Animation>();
}

float GridScript::height() const {
    return transform().localPosition().y;
}

void GridScript::SetHeight(float y) {
    ew::Vector3 p = transform().localPosition();
    p.y = y;
    transform().SetLocalPosition(p);
}

void GridScript::ChangeState(bool isGate) {
    FindAnimation();
    StopRoutine(_movement);
    // While Closing still waits for the angler, state is Opened, so another call starts Closing
    // anew instead of cancelling it.
    _movement = StartRoutine(closed() ? Opening(isGate) : Closing(isGate));
}

bool GridScript::AnglerBelow() const {
    ew::RaycastHit hit;
    // The ray starts 1.5 above the gate and is 2 long, so it ends 0.5 below the gate's position.
    const ew::Vector3 from = transform().position() + ew::Vector3(0.0f, 1.5f, 0.0f);
    if (!ew::Physics::Raycast(from, {0.0f, -1.0f, 0.0f}, hit, 2.0f)) return false;
    if (hit.collider->CompareTag(Tags::Angler)) return true;
    // The angler's parts may be children of its body.
    ew::Rigidbody* body = hit.rigidbody();
    return body && body->CompareTag(Tags::Angler);
}

ew::Routine GridScript::Closing(bool isGate) {
    // The bars would crush the angler: wait until it has walked on.
    while (AnglerBelow())
        co_await ew::WaitFixed{};
    // Set before the bars move, so closed() is already true on the way down; moving() tells
    // whether the routine still runs.
    state = GateState::Closed;
    if (!isGate)
        CanvasCalls::PlaySound(GameManager::SOUND_DOOR_CLOSES, GameManager::VOLUME_SOUND_DOOR_CLOSES);
    if (Enter) {
        if (_animation) {
            _animation->Play("Close");
            // The routine ends without waiting for the clip, so moving() does not cover it.
            co_return;
        }
        while (height() > ENTER_CLOSED_Y) {
            // The height is not clamped: from 2.58 it takes 35 steps to pass 1.2 and stops near
            // 1.18, less than one step beyond.
            SetHeight(height() - MOVE_STEP);
            co_await ew::WaitFixed{};
        }
        co_return;
    }
    while (height() < FLOOR_CLOSED_Y) {
        SetHeight(height() + MOVE_STEP);
        co_await ew::WaitFixed{};
    }
}

ew::Routine GridScript::Opening(bool isGate) {
    state = GateState::Opened;
    if (Enter) {
        if (_animation) {
            _animation->Play("Open");
        } else {
            while (height() < ENTER_OPEN_Y) {
                SetHeight(height() + MOVE_STEP);
                co_await ew::WaitFixed{};
            }
        }
    } else {
        while (height() > FLOOR_OPEN_Y) {
            SetHeight(height() - MOVE_STEP);
            co_await ew::WaitFixed{};
        }
    }
    // The opening sound marks the way being free, so it comes at the end.
    if (!isGate) CanvasCalls::PlaySound(GameManager::SOUND_DOOR_OPENS, GameManager::VOLUME_SOUND_DOOR_OPENS);
}

void GridScript::ParticlesPlay() {
    CellParticles::PlayOn(particleSystem.get());
    if (GameManager::GameState == States::GameStart3) {
        // Advancing the stage first makes this a one-time close; ChangeState toggles, so a
        // repeated event would otherwise open the gate again.
        GameManager::GameState = States::GameStart4;
        ChangeState(false);
    }
}
