#include "hero/HeroLandingDust.h"

#include <algorithm>

#include "board/DustPuff.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/Tags.h"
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
    WatchEntryStep();
}

void HeroLandingDust::WatchEntryStep() {
    // The level's first move is its entry step onto the board: the raccoon
    // arrives with a puff even where it walks in on the level.
    const Controller* hero = _controller.get();
    if (_entryDone || !hero) return;
    if (hero->moving()) {
        _entryMoving = true;
    } else if (_entryMoving) {
        _entryDone = true;
        // An entry that ends in a drop puffs when it lands.
        if (!_falling) Land();
    }
}

ew::Color HeroLandingDust::DustColor(AllSteps ground) {
    switch (ground) {
        case AllSteps::Snow:
            return ew::Color(0.95f, 0.97f, 1.0f, 1.0f);
        case AllSteps::Metal:
            return ew::Color(0.46f, 0.47f, 0.50f, 1.0f);
        case AllSteps::Wood:
        case AllSteps::Stone:
            break;
    }
    return ew::Color(0.52f, 0.42f, 0.32f, 1.0f);
}

void HeroLandingDust::Land() {
    ++_landings;
    AllSteps ground = AllSteps::Stone;
    if (const Controller* hero = _controller.get()) ground = hero->allSteps();
    // On the top of what it landed on (the hero's own boxes may sit a little
    // lower or higher for a step while its legs settle), in that cell's dust:
    // the footsteps learn the new surface only once the raccoon walks on.
    ew::Vector3 at = transform().position();
    const ew::Rigidbody* own = gameObject().GetComponent<ew::Rigidbody>();
    const ew::Collider* below = nullptr;
    float top = 0.0f;
    for (const ew::RaycastHit& hit :
         ew::Physics::RaycastAll(at + ew::Vector3(0.0f, 0.5f, 0.0f), {0.0f, -1.0f, 0.0f}, 1.0f,
                                 ew::Physics::DefaultRaycastLayers, ew::QueryTriggers::Ignore)) {
        if (!hit.collider || (own && hit.collider->attachedRigidbody() == own)) continue;
        if (!below || hit.point.y > top) {
            below = hit.collider;
            top = hit.point.y;
        }
    }
    if (below) {
        at.y = top;
        ground = FromStepSurface(StepSurfaceForTag(below->tag()), ground);
    }
    DustPuff::Spawn(*world(), at, DustColor(ground));
}
