/*
 * Takes a character along a list of waypoints and plays its part in the hub's opening. Start picks
 * the place and whether there is a route to walk; Update then chooses by game state between
 * walking and the action that ends a stretch. Walk tests the first cell and starts HeroGo, which
 * turns, goes cell by cell and advances _currentPath on arrival. _moving keeps a second HeroGo
 * from starting, and _rotating makes the closing action of a stretch run once.
 */
#include "characters/ArchivekeeperScript.h"

#include <cmath>

#include "characters/CharacterFloor.h"
#include "characters/CharacterStep.h"
#include "characters/ShailkickScript.h"
#include "characters/StoryDialog.h"
#include "engine/anim/Animation.h"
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
#include "progress/SaveLoadScript.h"

namespace {

const ew::Vector3 kDown{0.0f, -1.0f, 0.0f};

int32_t Sign(int32_t v) {
    return (v > 0) - (v < 0);
}

// Reached or passed `target` along an axis walked in direction `mod`.
bool Reached(int32_t mod, float at, int32_t target) {
    const float t = static_cast<float>(target);
    return mod == 0 || (mod > 0 ? at >= t : at <= t);
}

// Strictly beyond `next` along an axis walked in direction `mod`.
bool Beyond(int32_t mod, float at, int32_t next) {
    const float n = static_cast<float>(next);
    // Strict, so a keeper exactly on the centre still travels on; HeroGo then snaps away the small
    // overshoot, which would otherwise add up from cell to cell.
    return mod == 0 || (mod > 0 ? at > n : at < n);
}

}  // namespace

void ArchivekeeperScript::DescribeFields(ew::FieldTable& f) {
    f.Add("Path", Path);
    f.Add("MaxSpeed", MaxSpeed);
    f.Add("Lantern", Lantern);
}

void ArchivekeeperScript::Awake() {
    // Waypoint reads Path[i + 1] without a range test, so the values must come in whole pairs.
    if (Path.size() % 2 != 0) {
        ew::Log::Warning("Archivekeeper '", gameObject().Name(),
                         "': odd number of values in Path, the last is dropped");
        Path.pop_back();
    }
    _body = ew::Ref<ew::Rigidbody>(gameObject().GetComponent<ew::Rigidbody>());
    _anim.Use(gameObject().GetComponentInChildren<ew::Animator>(true));
}

ew::Vector3 ArchivekeeperScript::PlaceForPhase(int32_t phase) {
    if (phase <= 2) return {3.0f, 0.5f, 0.0f};
    if (phase == 3) return {1.0f, 0.5f, -5.0f};
    return {4.0f, 0.5f, -11.0f};
}

void ArchivekeeperScript::StandAt(const ew::Vector3& place) {
    transform().SetPosition(place);
    SetVelocity(ew::Vector3(0.0f));
}

bool ArchivekeeperScript::LanternShown() const {
    return Lantern && Lantern->activeSelf();
}

void ArchivekeeperScript::Start() {
    if (!CanvasCalls::Present()) {
        StandAt({3.0f, 0.5f, 0.0f});
        // Standing (100) with _rotating set leaves Update nothing to do: 100 is above 1 and past
        // the end of a route of up to 100 waypoints, and _rotating makes both branches return.
        _currentPath = Standing;
        _rotating = true;
        return;
    }
    const int32_t phase = SaveLoadScript::Nodes.GamePhase;
    if (phase <= 0) {
        // A new game: the keeper brings the raccoon its lantern.
        if (Lantern) Lantern->SetActive(true);
        _currentPath = 0;
        StandAt({-5.0f, 0.5f, 2.0f});
        return;
    }
    if (LanternShown() && GameManager::GameState == States::GameStart) Lantern->SetActive(false);
    StandAt(PlaceForPhase(phase));
    _currentPath = Standing;
    _rotating = true;
}

void ArchivekeeperScript::Update() {
    const States state = GameManager::GameState;
    if (state == States::GameStart3 || state == States::GameStart4) {
        // Waypoints 0 and 1 are done once the index is 2; _rotating then keeps the clip and the
        // dialog from starting again on later frames.
        if (_currentPath > 1) {
            if (_rotating) return;
            _rotating = true;
            if (Lantern) {
                if (auto* clip = Lantern->GetComponentInChildren<ew::Animation>(true)) clip->Play();
            }
            if (CanvasCalls::Present()) StoryDialog::Open(2);
            return;
        }
        Walk();
    } else if (state == States::Game) {
        if (LanternShown() && SaveLoadScript::Nodes.GamePhase > 0) Lantern->SetActive(false);
        if (_currentPath >= pathCount()) {
            if (_rotating) return;
            _rotating = true;
            StartRoutine(Rotate());
            return;
        }
        // Clears the mark left by the opening, so that Rotate can start once the route ends.
        _rotating = false;
        Walk();
    }
}

CellCoord ArchivekeeperScript::Waypoint(int32_t index) const {
    const std::size_t i = static_cast<std::size_t>(index) * 2;
    return RoundedCell({Path[i], 0.0f, Path[i + 1]});
}

bool ArchivekeeperScript::FloorAt(int32_t cellX, int32_t cellZ) {
    // The ray starts half a unit above the keeper's position and is one unit long: at height 0.5
    // it covers 1.0 down to 0.0. The keeper's own colliders are dropped, and the tag of the first
    // hit left in the list decides.
    CharacterStep::CastAll(
        *world(), gameObject(),
        {static_cast<float>(cellX), transform().position().y + 0.5f, static_cast<float>(cellZ)}, kDown, 1.0f,
        false, _hits);
    if (_hits.empty()) return false;
    _hitRay = _hits.front();
    return IsCharacterFloorTag(_hitRay.collider->tag());
}

void ArchivekeeperScript::Walk() {
    // Comes before the _moving test so that the sound is renewed during a run, not only at its
    // start.
    if (CanvasCalls::Present() && !CanvasCalls::CheckSound(GameManager::SOUND_SNAIL_GO))
        CanvasCalls::PlaySound(GameManager::SOUND_SNAIL_GO, GameManager::VOLUME_SOUND_SNAIL_GO);
    if (_moving) return;
    if (_currentPath < 0 || _currentPath >= pathCount()) return;  // nothing left to walk to

    const CellCoord target = Waypoint(_currentPath);
    // HeroGo leaves the keeper on whole coordinates, so truncating here and rounding there name
    // the same cell. With the target already underfoot both signs are 0 and the keeper's own cell
    // is tested.
    const CellCoord here = TruncatedCell(transform().position());
    _nextPosX = here.x + Sign(target.x - here.x);
    _nextPosZ = here.z + Sign(target.z - here.z);
    if (!FloorAt(_nextPosX, _nextPosZ)) return;  // wait, and test again next frame
    StartRoutine(HeroGo(target.x, target.z));
}

void ArchivekeeperScript::SetVelocity(const ew::Vector3& v) {
    if (_body) _body->velocity = v;
}

ew::Routine ArchivekeeperScript::HeroGo(int32_t x, int32_t z) {
    _moving = true;
    const CellCoord cell = RoundedCell(transform().position());
    const int32_t difX = x - cell.x, difZ = z - cell.z;
    int32_t modX = Sign(difX), modZ = Sign(difZ);

    if (_starting) {
        // The first run faces its way at once.
        float yaw = -1.0f;
        // Negative z wins over x, and a run toward positive z alone leaves yaw at -1, which keeps
        // the present facing.
        if (difZ < 0) {
            yaw = 180.0f;
        } else if (difX < 0) {
            yaw = 270.0f;
        } else if (difX > 0) {
            yaw = 90.0f;
        }
        if (yaw >= 0.0f) transform().SetEulerAngles({0.0f, yaw, 0.0f});
    } else if (modX != 0 || modZ != 0) {
        int steps = 0;
        float step = 0.0f;
        ShailkickScript::TurnFor(transform().eulerAngles().y, modX, modZ, steps, step);
        for (int i = 0; i < steps; ++i) {
            transform().Rotate({0.0f, 1.0f, 0.0f}, step, ew::Space::World);
            co_await ew::WaitFixed{};
        }
    }
    _starting = false;

    // One pass for each cell: from (0, 0) to (1, 3) the passes lead to (1, 1), (1, 2) and (1, 3),
    // as x is dropped once the rounded cell has it.
    for (;;) {
        const ew::Vector3 p = transform().position();
        if (Reached(modX, p.x, x) && Reached(modZ, p.z, z)) {
            SetVelocity(ew::Vector3(0.0f));
            transform().SetPosition({static_cast<float>(x), p.y, static_cast<float>(z)});
            _anim.SetBool("Go", false);
            _moving = false;
            // Only arrival advances the index; a run cut short by missing floor keeps it, so Walk
            // starts again for the same waypoint.
            ++_currentPath;
            co_return;
        }
        const CellCoord at = RoundedCell(p);
        if (at.x == x) modX = 0;
        if (at.z == z) modZ = 0;
        const int32_t nextX = at.x + modX, nextZ = at.z + modZ;
        if (!FloorAt(nextX, nextZ)) {
            // No floor ahead: stand on this cell; the walk tries again every frame.
            SetVelocity(ew::Vector3(0.0f));
            transform().SetPosition({static_cast<float>(at.x), p.y, static_cast<float>(at.z)});
            _anim.SetBool("Go", false);
            _moving = false;
            co_return;
        }
        _anim.SetBool("Go", true);
        // Both axes get the full speed, so a diagonal run at 1.2 covers about 1.7 units a second.
        // The loop below needs MaxSpeed above 0 to end.
        const ew::Vector3 v{MaxSpeed * static_cast<float>(modX), 0.0f, MaxSpeed * static_cast<float>(modZ)};
        for (;;) {
            const ew::Vector3 q = transform().position();
            if (Beyond(modX, q.x, nextX) && Beyond(modZ, q.z, nextZ)) break;
            if (_body) {
                _body->velocity = v;
            } else {
                transform().SetPosition(q + v * ew::Time::fixedDeltaTime());
            }
            co_await ew::WaitFixed{};
        }
        const float y = transform().position().y;
        transform().SetPosition({static_cast<float>(nextX), y, static_cast<float>(nextZ)});
    }
}

ew::Routine ArchivekeeperScript::Rotate() {
    for (int i = 0; i < 30; ++i) {
        transform().Rotate({0.0f, 1.0f, 0.0f}, 5.0f, ew::Space::World);
        co_await ew::WaitFixed{};
    }
    _turned = true;
}
