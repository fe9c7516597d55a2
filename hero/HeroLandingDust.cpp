#include "hero/HeroLandingDust.h"

#include <algorithm>

#include "board/FeedbackBurst.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "hero/Controller.h"

void HeroLandingDust::Start() {
    _controller = gameObject().GetComponent<Controller>();
    _lastY = transform().position().y;
    _started = true;
}

void HeroLandingDust::FixedUpdate() {
    if (!_started) return;
    // Read before this step moves the body: the height the last step left.
    const float y = transform().position().y;
    if (y < _lastY - STILL) {
        if (!_falling) _fallFrom = _lastY;
        _falling = true;
    } else if (_falling) {
        // The way down stopped: the hero stands on something again.
        _falling = false;
        if (_fallFrom - y >= MIN_DROP) Land();
    }
    _lastY = y;
}

ew::Color HeroLandingDust::DustColor(AllSteps ground) {
    switch (ground) {
        case AllSteps::Snow:
            return ew::Color(0.93f, 0.96f, 1.0f, 0.9f);
        case AllSteps::Metal:
            return ew::Color(0.70f, 0.71f, 0.74f, 0.75f);
        case AllSteps::Wood:
        case AllSteps::Stone:
            break;
    }
    return ew::Color(0.82f, 0.75f, 0.64f, 0.8f);
}

void HeroLandingDust::Land() {
    ++_landings;
    AllSteps ground = AllSteps::Stone;
    if (const Controller* hero = _controller.get()) ground = hero->allSteps();
    // On the top of what it landed on: the hero's own boxes may sit a little
    // lower or higher for a step while its legs settle.
    ew::Vector3 at = transform().position();
    const ew::Rigidbody* own = gameObject().GetComponent<ew::Rigidbody>();
    float top = -1e9f;
    for (const ew::RaycastHit& hit :
         ew::Physics::RaycastAll(at + ew::Vector3(0.0f, 0.5f, 0.0f), {0.0f, -1.0f, 0.0f}, 1.0f,
                                 ew::Physics::DefaultRaycastLayers, ew::QueryTriggers::Ignore)) {
        if (hit.collider && own && hit.collider->attachedRigidbody() == own) continue;
        top = std::max(top, hit.point.y);
    }
    if (top > -1e9f) at.y = top;
    FeedbackBurst::SpawnDust(*world(), at + ew::Vector3(0.0f, 0.04f, 0.0f), DustColor(ground));
}
