#include "characters/ShailkickScript.h"

#include <cmath>

#include "characters/CharacterFloor.h"
#include "characters/CharacterStep.h"
#include "characters/RaccoonCatch.h"
#include "engine/anim/Animator.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/Waits.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"
#include "game/Tags.h"

namespace {

const ew::Vector3 kDown{0.0f, -1.0f, 0.0f};

int32_t Sign(float v) {
    return (v > 0.0f) - (v < 0.0f);
}

}  // namespace

void ShailkickScript::DescribeFields(ew::FieldTable& f) {
    f.Add("Path", Path);
    f.Add("MaxSpeed", MaxSpeed);
    f.Add("myAnimator", myAnimator);
    f.Add("World2Hat", World2Hat);
    f.Add("World3Hat", World3Hat);
}

int ShailkickScript::HatForLevel(int32_t world, int32_t level) {
    if (world == 2) return 2;
    if (world == 3) return 3;
    if (world == 4) {
        for (int32_t l : {4, 5, 6, 7, 15, 16})
            if (level == l) return 2;
        for (int32_t l : {8, 9, 10, 18, 19, 20})
            if (level == l) return 3;
    }
    return 0;
}

void ShailkickScript::Awake() {
    _moving = _rotating = false;
    _currentPath = 0;
    if (Path.size() % 2 != 0) {
        ew::Log::Warning("Shailkick: odd number of values in Path, the last is dropped");
        Path.pop_back();
    }
    _maxPath = static_cast<int32_t>(Path.size() / 2);
    if (_maxPath == 0) ew::Log::Warning("Shailkick path count = 0");

    const int hat = HatForLevel(GameManager::ActiveWorld, GameManager::ActiveLevel);
    if (World2Hat) World2Hat->SetActive(hat == 2);
    if (World3Hat) World3Hat->SetActive(hat == 3);

    _body = ew::Ref<ew::Rigidbody>(gameObject().GetComponent<ew::Rigidbody>());
    _anim.Use(myAnimator ? myAnimator.get() : gameObject().GetComponentInChildren<ew::Animator>(true));
}

CellCoord ShailkickScript::Waypoint(int32_t index) const {
    const std::size_t i = static_cast<std::size_t>(index) * 2;
    return RoundedCell({Path[i], 0.0f, Path[i + 1]});
}

bool ShailkickScript::HasFloor(int32_t cellX, int32_t cellZ, float height) {
    CharacterStep::CastAll(*world(), gameObject(),
                           {static_cast<float>(cellX), height + 0.5f, static_cast<float>(cellZ)}, kDown, 1.0f,
                           true, _hits);
    for (const ew::RaycastHit& h : _hits) {
        if (IsCharacterFloorTag(h.collider->tag())) return true;
    }
    return false;
}

void ShailkickScript::TurnBack() {
    _revert = !_revert;
    _currentPath += _revert ? -1 : 1;
}

void ShailkickScript::Halt() {
    if (_body) {
        _body->Sleep();
        _body->velocity = ew::Vector3(0.0f);
    }
}

void ShailkickScript::Fall() {
    if (_currentRoutune) StopRoutine(_currentRoutune);
    _currentRoutune = {};
    _moving = _rotating = false;
    _falling = true;
    _fellFrom = transform().position().y;
    _anim.SetBool("Go", false);
    // Only the trigger stays: the snail drops through whatever cell comes
    // back around it, and a raccoon it falls past is still caught.
    for (ew::Collider* collider : gameObject().GetComponents<ew::Collider>())
        if (!collider->isTrigger) collider->SetEnabled(false);
    if (_body) {
        _body->WakeUp();
        _body->velocity = ew::Vector3(0.0f);
    }
}

void ShailkickScript::FallStep() {
    if (transform().position().y < _fellFrom - FALL_DEPTH) gameObject().SetActive(false);
}

void ShailkickScript::FixedUpdate() {
    if (_angry) {
        if (_body && _body->velocity != ew::Vector3(0.0f)) _body->velocity = ew::Vector3(0.0f);
        return;
    }
    if (_falling) {
        FallStep();
        return;
    }
    // The snail's own cell first: a ghost cell can vanish under it.
    const ew::Vector3 standing = transform().position();
    const CellCoord below = RoundedCell(standing);
    if (!HasFloor(below.x, below.z, standing.y)) {
        Fall();
        return;
    }
    if (_maxPath == 0) return;
    if (CanvasCalls::Present() && !CanvasCalls::CheckSound(GameManager::SOUND_SNAIL_GO))
        CanvasCalls::PlaySound(GameManager::SOUND_SNAIL_GO, GameManager::VOLUME_SOUND_SNAIL_GO);
    if (_moving || _rotating) return;

    // The loop has no end either way.
    if (_revert && _currentPath < 0) _currentPath = _maxPath - 1;
    if (!_revert && _currentPath >= _maxPath) _currentPath = 0;
    // Indices can leave the range by more than one only through a bad scene
    // value; bring them back rather than read past the list.
    if (_currentPath < 0 || _currentPath >= _maxPath) _currentPath = 0;

    // The cell ahead, one step toward the waypoint on each axis. The snail
    // stands near but not exactly on a cell (it is not snapped), so its own
    // cell is its rounded one.
    const CellCoord target = Waypoint(_currentPath);
    const CellCoord here = RoundedCell(transform().position());
    _nextPosX = here.x + (target.x > here.x) - (target.x < here.x);
    _nextPosZ = here.z + (target.z > here.z) - (target.z < here.z);
    if (!HasFloor(_nextPosX, _nextPosZ, transform().position().y)) {
        TurnBack();
        return;
    }
    _currentRoutune = StartRoutine(HeroGo(static_cast<float>(target.x), static_cast<float>(target.z)));
}

void ShailkickScript::TurnFor(float yaw, int32_t modX, int32_t modZ, int& steps, float& step) {
    steps = 18;
    step = 5.0f;
    const int h = static_cast<int>(std::lround(CharacterStep::NormalizeYaw(yaw))) % 360;
    const auto decide = [&](int32_t back, int32_t ahead, int32_t side, int32_t sideNegative) {
        // back: the sign that means a half turn; ahead: straight on; side
        // with the sign that turns the short way left.
        if (back) {
            steps = 36;
        } else if (ahead) {
            steps = 0;
        } else if (side == sideNegative) {
            step = -5.0f;
        }
    };
    if (h == 45 || h == 135 || h == 225) return;
    if (h <= 44) {
        decide(modZ<0, modZ> 0, modX, -1);  // facing +z: -x is a left turn
    } else if (h <= 134) {
        decide(modX<0, modX> 0, modZ, +1);  // facing +x: +z is a left turn
    } else if (h <= 224) {
        decide(modZ > 0, modZ < 0, modX, +1);  // facing -z: +x is a left turn
    } else {
        decide(modX > 0, modX < 0, modZ, -1);  // facing -x: -z is a left turn
    }
}

ew::Routine ShailkickScript::HeroGo(float x, float z) {
    if (_body) _body->Sleep();
    _rotating = true;

    const ew::Vector3 p = transform().position();
    const auto reference = [](float target, float at) {
        if (target < at - 0.1f) return std::ceil(at);
        if (target > at + 0.1f) return std::floor(at);
        return target;
    };
    const int32_t modX = Sign(x - reference(x, p.x));
    const int32_t modZ = Sign(z - reference(z, p.z));

    if (_starting) {
        // The first leg faces its way at once.
        float yaw = -1.0f;
        if (modZ < 0) {
            yaw = 180.0f;
        } else if (modX < 0) {
            yaw = 270.0f;
        } else if (modX > 0) {
            yaw = 90.0f;
        }
        if (yaw >= 0.0f) transform().SetEulerAngles({0.0f, yaw, 0.0f});
    } else if (modX != 0 || modZ != 0) {
        int steps = 0;
        float step = 0.0f;
        TurnFor(transform().eulerAngles().y, modX, modZ, steps, step);
        for (int i = 0; i < steps; ++i) {
            transform().Rotate({0.0f, 1.0f, 0.0f}, step, ew::Space::World);
            co_await ew::WaitFixed{};
        }
    }

    _starting = false;
    _rotating = false;
    _moving = true;
    _anim.SetBool("Go", true);
    if (_body) {
        _body->WakeUp();
        _body->velocity +=
            ew::Vector3(MaxSpeed * static_cast<float>(modX), 0.0f, MaxSpeed * static_cast<float>(modZ));
    }

    while (_moving) {
        const ew::Vector3 at = transform().position();
        const bool reachedX = modX != 0 && (modX > 0 ? at.x >= x : at.x <= x);
        const bool reachedZ = modZ != 0 && (modZ > 0 ? at.z >= z : at.z <= z);
        if (reachedX || reachedZ || (modX == 0 && modZ == 0)) {
            Halt();
            _currentPath += _revert ? -1 : 1;
            _moving = false;
            _anim.SetBool("Go", false);
            break;
        }
        // The cell ahead must have floor, unless it lies past the waypoint.
        const auto ahead = [](int32_t mod, float c) -> int32_t {
            if (mod > 0) return static_cast<int32_t>(std::floor(c)) + 1;
            if (mod < 0) return static_cast<int32_t>(std::ceil(c)) - 1;
            return static_cast<int32_t>(std::nearbyint(c));
        };
        _nextPosX = ahead(modX, at.x);
        _nextPosZ = ahead(modZ, at.z);
        const bool pastX = (modX > 0 && static_cast<float>(_nextPosX) > x) ||
                           (modX < 0 && static_cast<float>(_nextPosX) < x);
        const bool pastZ = (modZ > 0 && static_cast<float>(_nextPosZ) > z) ||
                           (modZ < 0 && static_cast<float>(_nextPosZ) < z);
        if (!pastX && !pastZ && !HasFloor(_nextPosX, _nextPosZ, at.y)) {
            Halt();
            TurnBack();
            const CellCoord cell = RoundedCell(at);
            transform().SetPosition({static_cast<float>(cell.x), at.y, static_cast<float>(cell.z)});
            _moving = false;
            _anim.SetBool("Go", false);
            break;
        }
        // Another enemy or a castle gate straight ahead: back along the loop.
        const CellCoord cell = RoundedCell(at);
        ew::Vector3 dir{x - static_cast<float>(cell.x), 0.0f, z - static_cast<float>(cell.z)};
        if (dir != ew::Vector3(0.0f)) {
            dir = glm::normalize(dir);
            CharacterStep::CastAll(*world(), gameObject(), at + ew::Vector3(0.0f, 0.25f, 0.0f), dir, 0.5f,
                                   true, _hits);
            bool blocked = false;
            for (const ew::RaycastHit& h : _hits)
                blocked = blocked || h.collider->CompareTag(Tags::Enemy) ||
                          h.collider->CompareTag(Tags::CastleGate);
            if (blocked) {
                Halt();
                TurnBack();
                _moving = false;
                _anim.SetBool("Go", false);
                break;
            }
        }
        co_await ew::WaitFixed{};
    }
    _currentRoutune = {};
}

void ShailkickScript::OnTriggerEnter(ew::Collider& other) {
    if (_falling && other.CompareTag(Tags::DeathBox)) {
        gameObject().SetActive(false);
        return;
    }
    if (!other.CompareTag(Tags::Player) || _angry) return;
    // The hero's body and its trigger volume both reach in; one catch.
    _angry = true;
    if (_currentRoutune) StopRoutine(_currentRoutune);
    _currentRoutune = {};
    _moving = _rotating = false;
    Halt();
    _anim.SetTrigger("angry");
    CatchRaccoon(other);
}
