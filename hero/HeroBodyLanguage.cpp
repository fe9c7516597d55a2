#include "hero/HeroBodyLanguage.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/AmbientMotion.h"
#include "engine/core/GameObject.h"
#include "engine/core/Redraw.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "hero/Controller.h"
#include "hero/HeroMoveRules.h"

namespace {

const ew::Vector3 kUp{0.0f, 1.0f, 0.0f};

// The signed difference b - a, the short way round (-180 < d <= 180).
float Difference(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// The heading of a way on the board (x, z), from +z toward +x.
float HeadingOf(float x, float z) {
    return HeroMoveRules::NormalizeHeading(std::atan2(x, z) * 57.29578f);
}

}  // namespace

void HeroBodyLanguage::Start() {
    _controller = gameObject().GetComponent<Controller>();
    _animator = gameObject().GetComponentInChildren<ew::Animator>(true);
    if (ew::GameObject* cam = world()->FindWithTag(Tags::MainCamera)) _camera = cam->transform();
    FindParts();
    _visible = _target = HeroMoveRules::NormalizeHeading(transform().eulerAngles().y);
    _lastCameraYaw = CameraYaw();
    if (_controller) _refusedSeen = _controller->refusedMoves();
    _started = true;
}

void HeroBodyLanguage::FindParts() {
    if (!_body) _body = transform().Find("Body");
}

void HeroBodyLanguage::Update() {
    RemoveTurn();
}

void HeroBodyLanguage::OnDisable() {
    RemoveTurn();
}

void HeroBodyLanguage::LateUpdate() {
    if (!_started || !_controller) return;
    FindParts();
    const float dt = ew::Time::deltaTime();
    ChooseTarget(dt);
    TurnVisible(dt);
    ApplyTurn();
}

void HeroBodyLanguage::ChooseTarget(float dt) {
    const Controller& hero = *_controller;
    _sinceBump += dt;

    // An idle hero turns with the view, as the Controller turns its object.
    const float cameraYaw = CameraYaw();
    const float cameraTurn = Difference(_lastCameraYaw, cameraYaw);
    _lastCameraYaw = cameraYaw;
    if (hero.camRotating() && !hero.moving()) {
        _visible = HeroMoveRules::NormalizeHeading(_visible + cameraTurn);
        _target = HeroMoveRules::NormalizeHeading(_target + cameraTurn);
    }

    if (hero.oldMoveHSign() != 0 || hero.oldMoveVSign() != 0) {
        // Steered: the way of the move (its z sign and x sign).
        _target = HeadingOf(static_cast<float>(hero.oldMoveVSign()), static_cast<float>(hero.oldMoveHSign()));
    }

    if (hero.refusedMoves() != _refusedSeen) {
        _refusedSeen = hero.refusedMoves();
        const ew::Vector3& d = hero.refusedDirection();
        _target = HeadingOf(d.x, d.z);
        if (_sinceBump >= BumpInterval) {
            _sinceBump = 0.0f;
            ++_bumps;
            if (_animator) _animator->SetTrigger("Bump");
        }
    }

    if (GameManager::GameState != States::EndLevel) {
        _cheered = false;
    } else if (!hero.moving()) {
        // The level is won and the raccoon stands on the finish: it turns to
        // the player and cheers, once.
        _target = HeadingToCamera();
        if (!_cheered) {
            _cheered = true;
            if (_animator) _animator->SetTrigger("Happy");
        }
    }
}

void HeroBodyLanguage::TurnVisible(float dt) {
    const float d = Difference(_visible, _target);
    // Quick at first, easing in at the end, never slower than a small pace.
    const float eased = std::fabs(d) * (1.0f - std::exp(-dt * 14.0f));
    const float step = std::min(std::fabs(d), std::max(eased, TurnSpeed * 0.25f * dt));
    _visible = HeroMoveRules::NormalizeHeading(_visible + std::copysign(std::min(step, TurnSpeed * dt), d));
}

// The turn is taken off before the animator poses the body and put back
// after it. While it stays the same, both only keep a still raccoon as it
// was, so they count as ambient motion and an idle level can rest; a turn
// that changes (or ends) asks for the frame to be drawn.
void HeroBodyLanguage::ApplyTurn() {
    ew::Transform* body = _body.get();
    const float before = _lastTurn;
    _lastTurn = 0.0f;
    if (!body) return;
    const float root = HeroMoveRules::NormalizeHeading(transform().eulerAngles().y);
    const float turn = Difference(root, _visible);
    const bool steady = std::fabs(turn - before) < 1e-4f;
    if (!steady) ew::Redraw::Request();
    if (std::fabs(turn) < 1e-4f) return;
    const ew::Quaternion q = ew::AngleAxis(turn, kUp);
    if (steady) {
        ew::AmbientMotion::Scope ambient;
        body->SetLocalRotation(q * body->localRotation());
        body->SetLocalPosition(q * body->localPosition());
    } else {
        body->SetLocalRotation(q * body->localRotation());
        body->SetLocalPosition(q * body->localPosition());
    }
    _applied = _lastTurn = turn;
}

void HeroBodyLanguage::RemoveTurn() {
    ew::Transform* body = _body.get();
    if (!body || _applied == 0.0f) {
        _applied = 0.0f;
        return;
    }
    ew::AmbientMotion::Scope ambient;
    const ew::Quaternion q = ew::AngleAxis(-_applied, kUp);
    body->SetLocalRotation(q * body->localRotation());
    body->SetLocalPosition(q * body->localPosition());
    _applied = 0.0f;
}

float HeroBodyLanguage::CameraYaw() const {
    return _camera ? _camera->eulerAngles().y : 0.0f;
}

float HeroBodyLanguage::HeadingToCamera() const {
    if (!_camera) return _visible;
    const ew::Vector3 d = _camera->position() - transform().position();
    return HeadingOf(d.x, d.z);
}
